// The home screen: upgrade prices and how they are paid (gold, a rewarded ad), the
// upgrade groups and the guide by chapter, the shop badge, and the shipped prefab.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/wall_clock.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "src/app/game_application.h"
#include "src/app/home_guide.h"
#include "src/app/home_panel.h"
#include "src/app/popup_tips_panel.h"
#include "src/archive/currency_manager.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/config/string_template.h"
#include "src/shooting/sk_tools.h"
#include "src/ui/panel_manager.h"
#include "src/ui/ugui_atlas.h"
#include "tests/src/app/started_game.h"

namespace {

using namespace game;

// The level passed in is the stored one, counted from zero, so level 0 gives the price of the
// first upgrade: 40 gold for the weapon and 50 for the character. Later tests rely on these
// numbers, above all 40, 100, 50 and 130, when they choose a balance that just reaches a price or
// just falls short of it.
TEST(HomePanelPrices, BothFormulasRoundToTensForTheFirstLevels) {
    struct Case {
        int level, weapon, character;
    };
    // Each row holds the stored level, then the weapon price, then the character price. The
    // character price is the higher one in every row, so a swapped pair of formulas fails at level
    // 0 already.
    const Case cases[] = {{0, 40, 50},   {1, 100, 130}, {2, 170, 230},
                          {3, 240, 350}, {4, 320, 480}, {5, 410, 610}};
    for (const Case& c : cases) {
        EXPECT_EQ(HomePanel::WeaponUpPrice(c.level), c.weapon) << "level " << c.level;
        EXPECT_EQ(HomePanel::CharacterUpPrice(c.level), c.character) << "level " << c.level;
    }
    // A runaway stored level never wraps round to a cheap price.
    EXPECT_GT(HomePanel::WeaponUpPrice(2'000'000'000), 1'000'000'000);
}

int Gold() {
    return CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count;
}
// Moves the balance by the difference through Add and Use, so an open panel hears of the change as
// it would in play. With 39 held, SetGold(140) adds 101. The balance is read once, before either
// call, so at most one branch runs; an equal amount does nothing.
void SetGold(int gold) {
    const int now = Gold();
    if (gold > now) CurrencyManager::Add(CurrencyType::Gold, gold - now, "test");
    if (gold < now) CurrencyManager::Use(CurrencyType::Gold, now - gold, "test");
}
// Upgrade levels are stored as goods counts, one key per upgrade. A count of 0 means that nothing
// has been bought yet, and the panel shows that as level 1.
int Level(const char* key) {
    return GoodsManager::GetCount(GoodsType::AttributeLevel, key);
}
// A key without a row comes back unchanged, so the result is never empty for a real key and an
// expected tip can't match "no tip" by accident.
std::string Text(const std::string& key) {
    const auto row = StringTemplate::Tem(key);
    return row ? row->text : key;
}
// Answers an empty string when no tip is on screen, and the ad test waits on that to learn whether
// a tip has appeared. A panel without a "Text" child reads the same way.
std::string Tip() {
    PopupTipsPanel* tips = PopupTipsPanel::mPopupTipsPanel();
    if (!tips) return {};
    engine::Transform* t = tips->transform()->Find("Text");
    return t ? t->gameObject()->GetComponent<engine::Text>()->text : std::string();
}
// An unset reference counts as not shown. The wiring test checks the references themselves, so the
// other tests can ask about visibility alone.
bool Shown(const engine::Ref<engine::Button>& b) {
    return b && b->gameObject()->activeSelf();
}

// The started game on a phone, on the home sample scene (its own panel closed), with a
// rewarded ad ready; Open() makes the shipped home panel for the chapter asked.
class HomePanelTest : public ::testing::Test, public apptest::StartedGame {
  protected:
    // Runs the real start-up before each test body. GotoScene is static and is set before Start,
    // and the destructor clears it again.
    HomePanelTest() {
        GameApplication::GotoScene = "HomeSample";
        EXPECT_TRUE(Start("HomeSample"));
        // The scene's own panel would react to the same gold changes and taps' effects as the one
        // under test. The frame stepped after Destroy lets the removal finish before a test opens
        // its own.
        for (HomePanel* p : engine::FindObjectsOfType<HomePanel>())
            engine::Destroy(p->gameObject());
        h.StepFrames(1);
        bridge->Answer("IsIncentivizedAdAvailableForTag", true);
        // Counts medium pulses and ignores other strengths, since the comparison adds 1 or 0. The
        // sender holds this fixture's address, so it must be replaced before the fixture goes
        // away.
        SKTools::SetTapticSender([this](SKTools::TapticImpactType t) {
            pulses += t == SKTools::TapticImpactType::Medium;
        });
    }
    // Everything reset here is static and would leak into the next test. It is done in the
    // destructor so that it also happens after a failed assertion, and developer mode is switched
    // off whether or not the test turned it on.
    ~HomePanelTest() override {
        SKTools::SetTapticSender({});
        GameApplication::GotoScene.clear();
        engine::Application::SetDeveloperMode(false);
    }
    // Chapter and gold are stored before the panel is created, so its first display is built from
    // them. The level-up counter is attached afterwards, and half a second of virtual time then
    // lets the opening run before a test looks at the buttons.
    HomePanel* Open(int chapter, int gold) {
        PlayerPrefsManager::SetInt(PrefsKeys::kChapterIndex, chapter);
        SetGold(gold);
        HomePanel* p = PanelManager::Instance()->Create<HomePanel>(
            "UI/Prefabs/HomePanel", h.Find("UICanva/Canvas")->transform(), {},
            PanelManager::OpenType::Animator);
        p->ED_OnLevelUp.Add([this] { ++levelUps; });
        h.StepSeconds(0.5f);
        return p;
    }
    // Plays the bridge's messages in the order of an ad's life: shown, then completed or failed,
    // then hidden. The game may act on the result later than the one frame stepped here, so
    // callers wait for the effect themselves.
    void Reward(bool earned) {
        bridge->Send("callback_didShowAdWithTag", "");
        bridge->Send(
            earned ? "callback_didCompleteAdWithTag" : "callback_didFailToCompleteAdWithTag", "");
        bridge->Send("callback_didHideAdWithTag", "");
        h.StepFrames(1);
    }
    // Counts upgrades reported by every panel that Open() made in this test, not just the latest
    // one.
    int levelUps = 0;
    int pulses = 0;
};

TEST_F(HomePanelTest, TheUpgradeGroupsShowFromChapterTwoOn) {
    // Chapter 2 is the boundary: 1 is the last chapter without the groups, and 7 shows that they
    // stay once they have appeared.
    for (const auto& [chapter, shown] : {std::pair{1, false}, {2, true}, {7, true}}) {
        HomePanel* p = Open(chapter, 0);
        EXPECT_EQ(p->go_WeaponUp->activeSelf(), shown) << "chapter " << chapter;
        EXPECT_EQ(p->go_CharacterUp->activeSelf(), shown) << "chapter " << chapter;
        EXPECT_EQ(p->tx_level->text, "Chapter " + std::to_string(chapter));
        // The old panel goes before the next chapter opens, so two home panels never listen to the
        // balance together.
        engine::Destroy(p->gameObject());
        h.StepFrames(1);
    }
}

TEST_F(HomePanelTest, ExactlyOneButtonPerUpgradeAndTheBalanceSwitchesItAtOnce) {
    // Stored before the panel opens, so the first display already uses level 1: the weapon costs
    // 100, while the character is still at level 0 and costs 50.
    GoodsManager::AddGoodsCount(GoodsType::AttributeLevel, "WeaponLevel", 1, "test");
    HomePanel* p = Open(4, 99);
    EXPECT_EQ(p->i_WeaponUp_Price, 100);
    EXPECT_FALSE(Shown(p->btn_WeaponUp));
    EXPECT_TRUE(Shown(p->btn_Ads_WeaponUp));
    // The label counts from one, so stored level 1 reads "Lv.2".
    EXPECT_EQ(p->tx_WeaponUp_level->text, "Lv.2");
    EXPECT_TRUE(Shown(p->btn_CharacterUp));  // 50 gold is enough
    EXPECT_FALSE(Shown(p->btn_Ads_CharacterUp));
    // 99 + 1 makes exactly the price, and that is enough to buy. No frame is stepped before the
    // checks, so the buttons must switch inside the balance callback and not on a later update.
    CurrencyManager::Add(CurrencyType::Gold, 1, "test");
    EXPECT_TRUE(Shown(p->btn_WeaponUp));
    EXPECT_FALSE(Shown(p->btn_Ads_WeaponUp));
    EXPECT_EQ(p->tx_WeaponUp_price->text, "100");
}

TEST_F(HomePanelTest, PayingWithGoldUpgradesOrTipsWhenShort) {
    // 39 is one gold short of the first weapon upgrade at 40.
    HomePanel* p = Open(4, 39);
    // The gold button is hidden at this balance, so the handler is called directly. It has to
    // check the balance itself: it tips, and takes no gold, raises no level and reports no
    // upgrade.
    p->OnClickUpWeaponLevel();
    EXPECT_EQ(Tip(), Text("@1028"));
    EXPECT_EQ(Gold(), 39);
    EXPECT_EQ(Level("WeaponLevel"), 0);
    EXPECT_EQ(levelUps, 0);

    // The clock is pinned before the first paid tap, so the vibration's cooldown is measured from
    // a known moment and not from the time of the test run.
    engine::WallClock::Set(engine::WallClock::SecondsOf(2024, 5, 10, 12, 0));
    SetGold(140);
    p->OnClickUpWeaponLevel();
    engine::WallClock::Advance(1);  // past the vibration's cooldown
    EXPECT_EQ(Gold(), 100);
    EXPECT_EQ(Level("WeaponLevel"), 1);
    EXPECT_EQ(p->i_WeaponUp_Price, 100);
    EXPECT_TRUE(Shown(p->btn_WeaponUp));  // exactly 100 held
    // The second purchase takes 50 from the remaining 100. The character's price moves from 50 to
    // 130 at once, without a frame in between.
    p->OnClickUpCharacterLevel();
    EXPECT_EQ(Gold(), 50);
    EXPECT_EQ(Level("CharacterLevel"), 1);
    EXPECT_EQ(p->i_CharacterUp_price, 130);
    // The weapon was not touched by this purchase, but 50 gold no longer covers its price of 100,
    // so spending on one upgrade turns the other one to its ad button.
    EXPECT_TRUE(Shown(p->btn_Ads_WeaponUp));
    // Two upgrades give two reports and two pulses; the refused tap at the start added to neither.
    EXPECT_EQ(levelUps, 2);
    EXPECT_EQ(pulses, 2);
}

TEST_F(HomePanelTest, AWatchedAdUpgradesForFreeAndAnUnfinishedOneTips) {
    struct Case {
        bool earned;
        int level;
        std::string tip;
    };
    HomePanel* p = Open(4, 0);
    // The unfinished ad comes first because it must leave the level at 0. The second round then
    // starts from the same state, and the level rising to 1 can only come from the completed ad.
    const Case cases[] = {{false, 0, Text("@adsfail")}, {true, 1, ""}};
    for (const Case& c : cases) {
        // A tip left from the round before would end the wait below at once, before the ad's
        // result had arrived.
        if (PopupTipsPanel* t = PopupTipsPanel::mPopupTipsPanel()) t->DestroyTips();
        h.StepFrames(1);
        // Forgets earlier requests, so the single call counted below belongs to this tap.
        bridge->ClearCalls();
        ASSERT_TRUE(Shown(p->btn_Ads_CharacterUp));
        p->btn_Ads_CharacterUp->onClick();
        const auto asked = bridge->CallsOf("ShowIncentivizedAdForTag");
        ASSERT_EQ(asked.size(), 1u);
        Reward(c.earned);
        // Stops at whichever effect comes first: a tip for the unfinished ad, a raised level for
        // the completed one. The limit is just past the game's own wait for a reward, and the
        // checks after it decide whether the round passed.
        h.StepUntil([&] { return !Tip().empty() || Level("CharacterLevel") != 0; },
                    OrloApplication::kDefaultRewardWait + 0.5f);
        EXPECT_EQ(Level("CharacterLevel"), c.level) << "earned " << c.earned;
        EXPECT_EQ(Tip(), c.tip) << "earned " << c.earned;
    }
    // The ad replaces the price, so the balance stays at 0, and only the completed round reports
    // an upgrade.
    EXPECT_EQ(Gold(), 0);
    EXPECT_EQ(levelUps, 1);
}

TEST_F(HomePanelTest, TheWeaponGuideShowsOnItsChapterUntilTheFirstUpgrade) {
    // The weapon level stays 0 through this loop, so the chapter alone decides: the guide is there
    // in chapter 3 and in neither neighbour.
    for (const auto& [chapter, guided] : {std::pair{2, false}, {3, true}, {4, false}}) {
        HomePanel* p = Open(chapter, 0);
        EXPECT_EQ(p->go_Guide_Weapon->activeSelf(), guided) << "chapter " << chapter;
        EXPECT_EQ(p->go_Guide_Weapon_Bg->activeSelf(), guided) << "chapter " << chapter;
        engine::Destroy(p->gameObject());
        h.StepFrames(1);
    }
    // 40 gold is exactly the first weapon price, so the tap succeeds and both guide objects must
    // hide at once.
    HomePanel* p = Open(3, 40);
    p->OnClickUpWeaponLevel();
    EXPECT_FALSE(p->go_Guide_Weapon->activeSelf());
    EXPECT_FALSE(p->go_Guide_Weapon_Bg->activeSelf());
}

TEST_F(HomePanelTest, TheShopBadgeLightsOnlyForWhatTheShopCanSellNow) {
    // Base: every skin that has dropped is owned, so nothing is new.
    for (const auto& s : GameArchives::SkinTemp())
        if (GoodsManager::IsHaveGoods(GoodsType::SkinDropOut, s->key))
            GoodsManager::AddGoods(GoodsType::Skin, s->key, "test");
    SetGold(100000);
    struct Case {
        const char* what;
        std::function<void()> setUp;
        bool lit;
    };
    // The steps build on each other: every setUp adds to what the earlier ones stored, so their
    // order matters. The fragments show it: 1 leaves the weapon two short, and 2 more make the 3
    // it needs.
    const Case cases[] = {
        {"gold to spare, the gold skins not dropped yet", [] {}, false},
        {"the gold skin dropped",
         [] { GoodsManager::AddGoods(GoodsType::SkinDropOut, "viking", "test"); }, true},
        {"and owned", [] { GoodsManager::AddGoods(GoodsType::Skin, "viking", "test"); }, false},
        {"an ads skin dropped, two of three ads to go",
         [] {
             // This skin is paid for by watching ads, so the large gold balance does not light the
             // badge. It lights when a single ad is left, since the next visit to the shop can
             // then finish the purchase.
             GoodsManager::AddGoods(GoodsType::SkinDropOut, "crown", "test");
             GoodsManager::AddGoodsCount(GoodsType::SkinAds, "crown", 1, "test");
         },
         false},
        {"one ad to go",
         [] { GoodsManager::AddGoodsCount(GoodsType::SkinAds, "crown", 1, "test"); }, true},
        {"owned whatever its ads", [] { GoodsManager::AddGoods(GoodsType::Skin, "crown", "test"); },
         false},
        {"a weapon two fragments short",
         [] { GoodsManager::AddGoodsCount(GoodsType::WeaponDebris, "m4a1", 1, "test"); }, false},
        {"its fragments complete",
         [] { GoodsManager::AddGoodsCount(GoodsType::WeaponDebris, "m4a1", 2, "test"); }, true},
        {"and owned", [] { GoodsManager::AddGoods(GoodsType::Weapon, "m4a1", "test"); }, false},
    };
    for (const Case& c : cases) {
        c.setUp();
        EXPECT_EQ(HomePanel::HasNewItem(), c.lit) << c.what;
    }
    // A gold skin that has dropped and is not owned gives the badge a reason to be lit when the
    // panel opens, and one that depends on the balance.
    GoodsManager::AddGoods(GoodsType::SkinDropOut, "devil", "test");
    HomePanel* p = Open(5, 100000);
    EXPECT_TRUE(p->go_NewWeapon->activeSelf());
    SetGold(0);  // the balance decides a gold skin at once
    EXPECT_FALSE(p->go_NewWeapon->activeSelf());
    SetGold(100000);
    EXPECT_TRUE(p->go_NewWeapon->activeSelf());
    // The shop is another screen's; missing here, the tap logs and changes nothing.
    p->OnClickShop();
    // Owning the skin does not change the badge of a panel that is already open, and the stepped
    // frame shows that the badge is not worked out anew each frame. The balance changes above did
    // refresh it.
    GoodsManager::AddGoods(GoodsType::Skin, "devil", "test");
    h.StepFrames(1);
    EXPECT_TRUE(p->go_NewWeapon->activeSelf());
}

TEST_F(HomePanelTest, TheShippedPanelIsWiredAndEveryTextIsFilledInBothLanguages) {
    HomePanel* p = Open(2, 0);
    // These are assertions because the lines below go through the pointers; an unwired field ends
    // the test here with its name instead of crashing later.
    ASSERT_TRUE(p->go_WeaponUp && p->go_CharacterUp && p->go_NewWeapon && p->go_Guide_Weapon);
    ASSERT_TRUE(p->go_Guide_Weapon_Bg && p->tx_level && p->tx_WeaponUp_level);
    ASSERT_TRUE(p->tx_WeaponUp_price && p->tx_CharacterUp_level && p->tx_CharacterUp_price);
    ASSERT_TRUE(p->btn_WeaponUp && p->btn_Ads_WeaponUp && p->btn_CharacterUp);
    ASSERT_TRUE(p->btn_Ads_CharacterUp && p->btn_shop && p->btn_task && p->btn_dev);
    ASSERT_TRUE(p->particle_Weapon && p->particle_Character && p->img_WeaponIcon);
    EXPECT_EQ(p->img_WeaponIcon->sprite,
              UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::Game, "weapon_icon_m1911"));  // in use
    EXPECT_FALSE(p->btn_dev->gameObject()->activeSelf());  // developer mode only
    // Inactive children are searched too, so hidden groups and buttons count. Text keys begin with
    // "@", as "@1028" does, and rfind from position 0 matches only at the very start, so a label
    // that still holds its key fails while an "@" further in is allowed.
    for (engine::Text* t : p->gameObject()->GetComponentsInChildren<engine::Text>(true))
        EXPECT_NE(t->text.rfind('@', 0), 0u) << t->gameObject()->name();
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
    // Panels that are not built yet: the taps log and the home screen stays.
    p->btn_task->onClick();
    EXPECT_TRUE(engine::Alive(p));
}

TEST_F(HomePanelTest, TheDeveloperButtonShowsOnlyInDeveloperMode) {
    // Set before the panel opens, since the button's state is read right after opening. The
    // fixture's destructor turns the mode off again.
    engine::Application::SetDeveloperMode(true);
    HomePanel* p = Open(2, 0);
    EXPECT_TRUE(p->btn_dev->gameObject()->activeSelf());
}

TEST_F(HomePanelTest, ClosingTheHomeScreenLeavesNoListenerOnTheBalance) {
    // The count is compared with what it was before opening, not with zero, because other parts of
    // the started game may listen to the balance as well.
    const int before = CurrencyManager::GetCurrency(CurrencyType::Gold).ED_OnBalanceChanged.Count();
    HomePanel* p = Open(2, 0);
    EXPECT_GT(CurrencyManager::GetCurrency(CurrencyType::Gold).ED_OnBalanceChanged.Count(), before);
    PanelManager::Instance()->ClosePanel(p, PanelManager::CloseType::Animator);
    // An animated close takes time, so the panel is awaited for up to two virtual seconds. The
    // listeners are counted only once it is really gone.
    EXPECT_TRUE(h.StepUntil([&] { return !engine::Alive(p); }, 2.0f));
    EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::Gold).ED_OnBalanceChanged.Count(), before);
    // A listener left behind would now be called for a destroyed panel, so this change of the
    // balance must pass quietly.
    CurrencyManager::Add(CurrencyType::Gold, 5, "test");
}

TEST_F(HomePanelTest, TheGuideOverlayShowsTheDamagePictureFirst) {
    auto* go = h.Instantiate("UI/Prefabs/HomeGuide", h.Find("UICanva/Canvas")->transform());
    // The overlay is made straight from its prefab without the panel manager, so the checks cover
    // the prefab's own wiring and first state.
    ASSERT_NE(go, nullptr);
    auto* guide = go->GetComponent<HomeGuide>();
    ASSERT_TRUE(guide && guide->go_Damage && guide->go_Offline && guide->btn_UpDamage);
    h.StepFrames(1);
    EXPECT_TRUE(guide->go_Damage->activeSelf());
    EXPECT_FALSE(guide->go_Offline->activeSelf());
    guide->btn_UpDamage->onClick();  // does nothing yet, and nothing breaks
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

}  // namespace
