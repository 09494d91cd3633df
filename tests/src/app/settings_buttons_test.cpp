// The settings column of the home screen: the switches, the store-channel buttons and
// their shared throttle, the column's analytics event, and the shortcut's one payment.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "src/app/btn_setting.h"
#include "src/app/channel_buttons.h"
#include "src/app/game_application.h"
#include "src/app/gold_fly_panel.h"
#include "src/app/home_panel.h"
#include "src/app/install_shortcut_btn.h"
#include "src/app/toggle_buttons.h"
#include "src/archive/currency_manager.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/config/string_template.h"
#include "src/platform/orlo_utils.h"
#include "src/platform/sample_sound_2d.h"
#include "src/ui/panel_manager.h"
#include "tests/src/app/started_game.h"

namespace {

using namespace game;

int Gold() {
    return CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count;
}
// A key without a row comes back as the key itself, so a failed comparison names the missing text.
std::string Text(const std::string& key) {
    const auto row = StringTemplate::Tem(key);
    return row ? row->text : key;
}

// The started game on a phone, on the home sample scene, its home panel up.
class SettingsTest : public ::testing::Test, public apptest::StartedGame {
  protected:
    SettingsTest() {
        // Set before Start, because the boot must end in the home sample scene for Start to return
        // true.
        GameApplication::GotoScene = "HomeSample";
        EXPECT_TRUE(Start("HomeSample"));
    }
    // GotoScene is static and outlives the fixture. Left set, it would still hold the home sample
    // when the next test in this process starts its game.
    ~SettingsTest() override { GameApplication::GotoScene.clear(); }
    // A fresh home panel, made after the bridge's answers are set.
    HomePanel* Open() {
        for (HomePanel* p : engine::FindObjectsOfType<HomePanel>())
            engine::Destroy(p->gameObject());
        // A frame passes between destroying the old panels and creating the new one, so that the
        // removal is done before parts are looked up.
        h.StepFrames(1);
        HomePanel* p = PanelManager::Instance()->Create<HomePanel>(
            "UI/Prefabs/HomePanel", h.Find("UICanva/Canvas")->transform());
        h.StepSeconds(0.6f);  // past any throttle of an earlier tap
        return p;
    }
    template <class T>
    T* Part(HomePanel* p, const std::string& name) {
        // Null means either that no child has this name or that the child lacks the component, so
        // callers that expect the part check for it first.
        engine::Transform* t = p->transform()->FindDeep(name);
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    // Calls the click handler directly, without a touch or a raycast, so a folded or covered
    // button still reacts. The name must belong to a child with a Button.
    void Tap(HomePanel* p, const std::string& name) { Part<engine::Button>(p, name)->onClick(); }
};

TEST_F(SettingsTest, EachSwitchFlipsItsFlagAndShowsItsStateAndTwoTapsGoBack) {
    struct Case {
        const char* button;
        std::function<bool()> flag;
        std::string firstLabel, flippedLabel;
    };
    // The flags do not point the same way: the two mute flags are true when the sound is off, the
    // vibration flag is true when it is on. The loop therefore compares each flag with its own
    // first reading instead of a fixed value. For vibration, a missing key counts as 1, so a fresh
    // install reads true, then false after one tap and true after two.
    const Case cases[] = {
        {"BtnSound", [] { return SampleSound2D::IsSoundEffectMute(); }, Text("@sound_on"),
         Text("@sound_off")},
        {"BtnVibrate", [] { return PlayerPrefsManager::GetInt(PrefsKeys::kIsVibrateOn, 1) == 1; },
         Text("@vibrate_on"), Text("@vibrate_off")},
        {"BtnMusic", [] { return SampleSound2D::IsBackgroundMute(); }, Text("@music_on"),
         Text("@music_off")},
    };
    HomePanel* p = Open();
    for (const Case& c : cases) {
        auto* toggle = Part<BtnToggle>(p, c.button);
        ASSERT_NE(toggle, nullptr) << c.button;
        const bool first = c.flag();
        EXPECT_EQ(toggle->tx_Text->text, c.firstLabel) << c.button;
        // Kept from before the first tap, so that the second tap can be checked to bring back the
        // very same sprite and not just another one.
        const auto firstIcon = toggle->img_Image->sprite;
        Tap(p, c.button);
        EXPECT_NE(c.flag(), first) << c.button;
        EXPECT_EQ(toggle->tx_Text->text, c.flippedLabel) << c.button;
        EXPECT_NE(toggle->img_Image->sprite, firstIcon) << c.button;
        Tap(p, c.button);
        EXPECT_EQ(c.flag(), first) << c.button;
        EXPECT_EQ(toggle->tx_Text->text, c.firstLabel) << c.button;
        EXPECT_EQ(toggle->img_Image->sprite, firstIcon) << c.button;
    }
}

TEST_F(SettingsTest, ChannelButtonsShowAsThePlatformWantsAndShareOneThrottle) {
    bridge->Answer("IsNeedShowPrivacy", false);
    bridge->Answer("IsNeedShowFeedBack", true);
    bridge->Answer("IsNeedShowAntiAddiction", true);
    HomePanel* p = Open();
    // Privacy is answered with false, feedback and anti-addiction with true. The other three have
    // no answer of their own scripted here and are expected to stay hidden.
    const std::pair<const char*, bool> shown[] = {{"BtnPrivacy", false}, {"BtnService", false},
                                                  {"BtnFeedback", true}, {"BtnAntiAddction", true},
                                                  {"BtnLogout", false},  {"BtnMoreGame", false}};
    for (const auto& [name, on] : shown)
        EXPECT_EQ(p->transform()->FindDeep(name)->gameObject()->activeSelf(), on) << name;

    // Drops what the panel asked while it was being built, so the counts below cover the taps
    // alone.
    bridge->ClearCalls();
    Tap(p, "BtnFeedback");
    Tap(p, "BtnFeedback");
    // No time is stepped between the three taps, so they fall into one throttle window and only
    // the first gets through. A throttle kept per button would let this one pass and make its
    // count 1.
    Tap(p, "BtnAntiAddction");  // another button, same throttle
    EXPECT_EQ(bridge->CountOf("ShowPrivacy"), 1);
    EXPECT_EQ(bridge->CountOf("ShowAntiAddction"), 0);
    // Slightly more than the throttle, so the next tap falls clearly outside the window.
    h.StepSeconds(BtnChannel::kThrottle + 0.1f);
    Tap(p, "BtnAntiAddction");
    EXPECT_EQ(bridge->CountOf("ShowAntiAddction"), 1);
}

TEST_F(SettingsTest, OpeningTheColumnSendsOneEventAndClosingNone) {
    HomePanel* p = Open();
    auto* setting = Part<BtnSetting>(p, "Setting");
    ASSERT_TRUE(setting && setting->s_BtnGroup && setting->s_CanvasGroup);
    EXPECT_FALSE(setting->s_CanvasGroup->blocksRaycasts);  // folded: no taps
    bridge->ClearCalls();
    Tap(p, "btn_setting");
    // Gives the unfolding time to finish; the spacing and alpha below are compared with their end
    // values, which a running animation would not have reached.
    h.StepSeconds(0.5f);
    EXPECT_TRUE(setting->b_IsOpen);
    EXPECT_FLOAT_EQ(setting->s_BtnGroup->spacing, BtnSetting::kOpenSpacing);
    EXPECT_FLOAT_EQ(setting->s_CanvasGroup->alpha, 1.0f);
    Tap(p, "btn_setting");
    h.StepSeconds(0.5f);
    EXPECT_FALSE(setting->b_IsOpen);
    EXPECT_FLOAT_EQ(setting->s_BtnGroup->spacing, BtnSetting::kClosedSpacing);
    EXPECT_FLOAT_EQ(setting->s_CanvasGroup->alpha, 0.0f);
    int events = 0;
    for (const auto& [name, text] : Events()) {
        // rfind with position 0 matches only at the start, so this skips names that do not begin
        // with "click_setting" and accepts any ending after it.
        if (name.rfind("click_setting", 0) != 0) continue;
        ++events;
        EXPECT_NE(text.find("chapter,3"), std::string::npos) << text;  // the sample's chapter
    }
    // The column was tapped twice, once to open and once to close, so a count of 2 would mean that
    // closing sends an event as well.
    EXPECT_EQ(events, 1);
}

TEST_F(SettingsTest, TheShortcutPaysItsGoldOncePerInstallWhateverCallsBackOrRestarts) {
    HomePanel* p = Open();
    // The platform reports the shortcut installed on every build, so the button goes.
    h.StepFrames(2);
    EXPECT_EQ(Part<InstallShortcutBtn>(p, "Shortcut"), nullptr);

    auto* a = engine::GameObject::Create("A", h.Find("UICanva/Canvas")->transform());
    auto* b = engine::GameObject::Create("B", h.Find("UICanva/Canvas")->transform());
    // Both hosts are inactive before the component is added, and the callbacks are then called by
    // hand, with no frame stepped in between.
    a->SetActive(false);
    b->SetActive(false);
    auto* first = a->AddComponent<InstallShortcutBtn>();
    auto* second = b->AddComponent<InstallShortcutBtn>();
    const int before = Gold();
    first->OnInstallShortcutSuccess();
    // A different button instance gets the second callback, so the guard against double payment
    // cannot live in the component; it has to be shared.
    second->OnInstallShortcutSuccess();  // a repeated callback
    EXPECT_EQ(Gold(), before + InstallShortcutBtn::kGold);
    h.StepFrames(1);
    EXPECT_FALSE(engine::Alive(a));
    EXPECT_FALSE(engine::Alive(b));
    // A single flying panel shows that the repeated callback did not start a second coin flight
    // either.
    EXPECT_EQ(engine::FindObjectsOfType<GoldFlyPanel>().size(), 1u);
    h.StepSeconds(3.0f);  // the coins land: nothing more is paid
    EXPECT_EQ(Gold(), before + InstallShortcutBtn::kGold);

    // The data folder stays the same while the game starts anew, so the once-only mark has to come
    // from the store and not from memory.
    Restart();
    GameApplication::GotoScene = "HomeSample";
    ASSERT_TRUE(Start("HomeSample"));
    EXPECT_EQ(Gold(), before + InstallShortcutBtn::kGold);
    // False tells that nothing was paid. The balance is checked again afterwards, because the
    // return value alone would not show a payment made by mistake.
    EXPECT_FALSE(InstallShortcutBtn::PayInstallGold());
    EXPECT_EQ(Gold(), before + InstallShortcutBtn::kGold);
}

}  // namespace
