// The screens after a level, driven as a player would through the started game: what is
// paid, what is given, which buttons a win offers, and when the scene style changes.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "src/app/get_weapon_panel.h"
#include "src/app/lose_panel.h"
#include "src/app/particle_images.h"
#include "src/app/popup_tips_panel.h"
#include "src/app/win_panel.h"
#include "src/archive/currency_manager.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/archive/win_reward.h"
#include "src/config/game_setting.h"
#include "src/platform/sound_2d.h"
#include "src/ui/panel_manager.h"
#include "src/ui/ugui_atlas.h"
#include "tests/src/app/started_game.h"

namespace {

using namespace game;

int Gold() {
    return CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count;
}
int Debris(const std::string& key) {
    return GoodsManager::GetCount(GoodsType::WeaponDebris, key);
}
// The weapon that is waiting for fragments; an empty string means that none is marked.
std::string Target() {
    return GoodsManager::GetSignGoods(GoodsType::Weapon, SignActionType::WaitLevelUp, "");
}
// An unset or dead reference counts as hidden, and so does a button whose parent is switched off,
// because the whole hierarchy is asked.
bool Shown(const engine::Ref<engine::Button>& b) {
    return b && b->gameObject()->activeInHierarchy();
}

// Opens win panels in the started game and leaves them by tapping. Win creates the panel and keeps
// it in `panel`, Leave taps a button and waits for `nexts` to grow or for a scene switch, and
// WinAndNext joins both and closes the panel. `nexts` keeps counting across panels, so tests that
// compare it with 1 in a loop reset it themselves.
class WinPanelTest : public ::testing::Test, public apptest::StartedGame {
  protected:
    WinPanelTest() {
        EXPECT_TRUE(Start());
        // Reports a rewarded ad as available, since the tests expect the ad buttons to be offered.
        bridge->Answer("IsIncentivizedAdAvailableForTag", true);
        Stage();
    }
    // The settings are shared by the whole process. Dropping them keeps a shortened style list or
    // a changed first weapon from reaching the next test.
    ~WinPanelTest() override { GameSetting::Unload(); }  // tests change it

    // What a style scene gives the panels (again after a scene change).
    void Stage() {
        // Each part is made only when it is missing, so this can be called in every round of a
        // loop without doubling the canvas or the sound object.
        if (!h.Find("UICanva/Canvas")) h.Instantiate("UI/Prefabs/UICanva");
        if (!engine::GameObject::Find("Sound"))
            engine::GameObject::Create("Sound")->AddComponent<Sound2D>();
    }

    // Opens the win panel for a level that counted `gold` and lets the bar run.
    WinPanel* Win(int gold = 26) {
        WinPanel* p = PanelManager::Instance()->Create<WinPanel>(
            "UI/Prefabs/WinPanel", h.Find("UICanva/Canvas")->transform(), [&](WinPanel* w) {
                // The gold and the handler are set in the creation callback because the panel
                // advances the chapter and records the owed gold when it starts. Setting them
                // after the frames have run would be too late.
                w->i_GetGold = gold;
                w->ED_OnClickNext.Add([this] { ++nexts; });
            });
        EXPECT_NE(p, nullptr);
        // The name becomes one segment of the path that PathOf builds. A name with slashes in it
        // would be read as several levels and the tap would find nothing.
        p->gameObject()->SetName("WinPanel");  // pooled panels carry their path as name
        panel.Reset(p);
        h.StepSeconds(WinPanel::kBarDelay + 1.5f);
        return p;
    }
    // Taps the button as a finger would and waits for the coin flight to end.
    void Leave(const engine::Ref<engine::Button>& b) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after a failed Leave still run.
        ASSERT_TRUE(Shown(b));
        // Compared with the earlier count and not with 1, so the helper also works when previous
        // wins have already raised it.
        const int before = nexts;
        ASSERT_TRUE(h.TapUI(PathOf(b->transform())));
        // A style change goes to the loading scene instead of calling back.
        ASSERT_TRUE(h.StepUntil([&] { return nexts > before || LoadingScene::Loading; }, 8.0f));
        h.StepFrames(2);
    }
    void Tap(const engine::Ref<engine::Button>& b) {
        ASSERT_TRUE(Shown(b));
        ASSERT_TRUE(h.TapUI(PathOf(b->transform())));
    }
    void Reward(bool earned) {
        // Plays the bridge's callbacks in the order of a real ad: shown, then completed or failed,
        // then hidden. An ad button must have been tapped before, or no one is waiting for the
        // outcome.
        bridge->Send("callback_didShowAdWithTag", "");
        bridge->Send(
            earned ? "callback_didCompleteAdWithTag" : "callback_didFailToCompleteAdWithTag", "");
        bridge->Send("callback_didHideAdWithTag", "");
        h.StepFrames(2);
    }
    // The button that goes on without an ad: "next", or "free" or "no" when a weapon is
    // complete.
    engine::Ref<engine::Button> GoOn() const {
        for (const auto& b : {panel->btn_next, panel->btn_free, panel->btn_no})
            if (Shown(b)) return b;
        // The empty reference counts as not shown, so Leave fails on it instead of tapping
        // nothing.
        return {};
    }
    // A whole win, left without an ad.
    void WinAndNext(int gold = 26) {
        Win(gold);
        Leave(GoOn());
        PanelManager::Instance()->ClosePanel(panel.Get());
        h.StepFrames(1);
    }
    static std::string PathOf(engine::Transform* t) {
        std::string path = t->gameObject()->name();
        // Walks up to the root and puts each parent in front. For the panel itself this gives
        // "WinPanel", then "Canvas/WinPanel", then "UICanva/Canvas/WinPanel".
        for (engine::Transform* p = t->parent(); p; p = p->parent())
            path = p->gameObject()->name() + "/" + path;
        return path;
    }
    // Empty both when no tip is up and when the tip has no "Text" child.
    std::string TipText() {
        PopupTipsPanel* tip = PopupTipsPanel::mPopupTipsPanel();
        if (!tip) return {};
        engine::Transform* text = tip->transform()->Find("Text");
        return text ? text->gameObject()->GetComponent<engine::Text>()->text : std::string();
    }

    // A Ref and not a plain pointer, because a scene switch can destroy the panel while the test
    // still holds it.
    engine::Ref<WinPanel> panel;
    int nexts = 0;
};

TEST(WinPanelContent, EveryWeaponOfTheChainHasItsFragmentPictures) {
    engine::testing::Harness h;
    int chain = 0;
    for (const auto& w : GameArchives::WeaponTemp()) {
        if (w->Level < 1) continue;  // award-mode and enemy weapons are never earned
        SCOPED_TRACE(w->key);
        ++chain;
        EXPECT_TRUE(UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::Weapon, "wep_fill_" + w->key));
        EXPECT_TRUE(UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::Weapon, "wep_bg_" + w->key));
    }
    // Without this count the test would also pass when the weapon table is empty and the loop
    // checks nothing.
    EXPECT_GT(chain, 1);
}

TEST_F(WinPanelTest, TheGoldPaidAtTheEndOfTheFlight) {
    struct Case {
        const char* name;
        bool geSkin;
        bool goldAd;
        int paid;
    };
    // The worn skin stays on: the GE case comes last.
    const Case cases[] = {
        {"plain", false, false, 26}, {"gold ad", false, true, 130}, {"GE skin", true, false, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.geSkin) {
            GoodsManager::AddGoods(GoodsType::Skin, "crown", "test");
            ASSERT_TRUE(GoodsManager::UseGoods(GoodsType::Skin, "crown"));
        }
        const int chapter = GameArchives::ChapterIndex();
        const int before = Gold();
        Win(26);
        EXPECT_EQ(GameArchives::ChapterIndex(), chapter + 1) << "advanced when the panel starts";
        EXPECT_EQ(Gold(), before) << "nothing paid before the flight";
        // Before the ad is watched, only the plain amount is owed: 130 - 104 = 26. The skin's
        // extra needs no ad, so that case already owes the full 36.
        EXPECT_EQ(WinReward::Owed(), c.paid - (c.goldAd ? 104 : 0));
        if (c.goldAd) {
            Tap(panel->btn_adsgold);
            EXPECT_EQ(bridge->CallsOf("ShowIncentivizedAdForTag").back().Text(), "doublegold");
            Reward(true);
            // Leave is not used here, because a completed ad goes on by itself and no second
            // button is tapped.
            ASSERT_TRUE(h.StepUntil([&] { return nexts == 1; }, 8.0f));
        } else {
            Leave(GoOn());
        }
        EXPECT_EQ(Gold(), before + c.paid);
        EXPECT_EQ(WinReward::Owed(), 0);
        // The key must be gone altogether; a stored zero would satisfy the check above but not
        // this one.
        EXPECT_FALSE(engine::Preferences::HasKey(PrefsKeys::kWinPendingGold));
        EXPECT_EQ(nexts, 1);
        nexts = 0;
        PanelManager::Instance()->ClosePanel(panel.Get());
        h.StepFrames(1);
    }
}

TEST_F(WinPanelTest, ASecondLeaveIsIgnoredAndAFailedAdShowsTheTip) {
    const int before = Gold();
    Win(40);
    Tap(panel->btn_adsgold);
    Reward(false);
    EXPECT_EQ(TipText(), "Watch the whole video to get the reward.");
    // A failed ad must not count as leaving. If b_Next were already set, the tap on "next" below
    // would be ignored and the player would be stuck.
    EXPECT_FALSE(panel->b_Next) << "the player can still go on";
    Tap(panel->btn_next);
    h.StepFrames(1);
    // The handlers are called directly, since a tap might be stopped by the UI. With the first
    // leave under way, both calls have to be ignored by the panel's own guard.
    panel->OnClickNext();
    panel->OnClickFree();
    h.StepSeconds(0.5f);
    // One flight, its coins drawn on the top canvas.
    const auto flights = engine::FindObjectsOfType<ParticleImages>();
    ASSERT_EQ(flights.size(), 1u);
    EXPECT_GT(flights[0]->shown(), 0);
    EXPECT_TRUE(flights[0]->transform()->IsChildOf(h.Find("UICanva/Canvas_Top")->transform()));
    ASSERT_TRUE(h.StepUntil([&] { return nexts > 0; }, 8.0f));
    // Long enough for a second flight to land, so a late extra callback or payment would show up
    // in the two checks below.
    h.StepSeconds(3.0f);
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(Gold(), before + 40);
}

TEST_F(WinPanelTest, AFreshPlayersFirstWeaponIsGivenAndSelectedWithOnlyTheFreeButton) {
    const std::string first = GameSetting::Instance().DefaultWaitLevelUpKey;
    const auto rec = WeaponTemplate::Tem(first);
    ASSERT_TRUE(rec);
    // Covers the wins before the last fragment, each adding one. If TextConditions is 3, wins 1
    // and 2 run here and the win after the loop completes the weapon.
    for (int win = 1; win < rec->TextConditions; ++win) {
        SCOPED_TRACE(win);
        Win();
        EXPECT_EQ(Debris(first), win);
        EXPECT_TRUE(Shown(panel->btn_next));
        EXPECT_TRUE(Shown(panel->btn_adsgold));
        EXPECT_FALSE(Shown(panel->btn_free));
        EXPECT_FALSE(panel->sGetWeaponPanel->gameObject()->activeInHierarchy());
        Leave(panel->btn_next);
        PanelManager::Instance()->ClosePanel(panel.Get());
        h.StepFrames(1);
    }
    Win();
    EXPECT_TRUE(GoodsManager::IsHaveGoods(GoodsType::Weapon, first));
    // The first weapon is owned and in use as soon as the panel has run, before any button is
    // tapped.
    EXPECT_EQ(GoodsManager::GetUseGoods(GoodsType::Weapon, ""), first);
    EXPECT_TRUE(Shown(panel->btn_free));
    for (const auto& b : {panel->btn_next, panel->btn_adsgold, panel->btn_ads, panel->btn_no})
        EXPECT_FALSE(Shown(b));
    ASSERT_TRUE(panel->sGetWeaponPanel->gameObject()->activeInHierarchy());
    EXPECT_NE(panel->sGetWeaponPanel->model(), nullptr) << "the model turns in the view";
    EXPECT_EQ(Target(), "uzi") << "the next level's weapon";
    Leave(panel->btn_free);
}

TEST_F(WinPanelTest, ALaterWeaponComesOnlyThroughTheAdAndDecliningMovesTheTarget) {
    struct Case {
        const char* name;
        bool watch;  // else "no, thanks"
    };
    for (const Case c : {Case{"declined", false}, Case{"watched", true}, Case{"again", true}}) {
        SCOPED_TRACE(c.name);
        GoodsManager::AddGoods(GoodsType::Weapon, "m4a1", "test");
        GoodsManager::SignGoods(GoodsType::Weapon, SignActionType::WaitLevelUp, "uzi");
        // Adds the difference, so uzi has exactly 2 fragments whatever the last round left: from 0
        // it adds 2, from 3 it takes 1 away. The coming win then completes it.
        GoodsManager::AddGoodsCount(GoodsType::WeaponDebris, "uzi", 2 - Debris("uzi"), "test");
        // Taking away the current count brings it to zero, so uzi is not owned when the round
        // starts, even after a round that earned it.
        GoodsManager::AddGoodsCount(GoodsType::Weapon, "uzi",
                                    -GoodsManager::GetCount(GoodsType::Weapon, "uzi"), "test");
        GoodsManager::UseGoods(GoodsType::Weapon, "m4a1");
        Win();
        EXPECT_FALSE(GoodsManager::IsHaveGoods(GoodsType::Weapon, "uzi")) << "not before the ad";
        EXPECT_TRUE(Shown(panel->btn_ads));
        EXPECT_TRUE(Shown(panel->btn_no));
        EXPECT_FALSE(Shown(panel->btn_free));
        EXPECT_FALSE(Shown(panel->btn_next));
        // The target has moved on before the player decides, so declining the ad does not keep uzi
        // as the weapon being collected.
        EXPECT_EQ(Target(), "spas12");
        if (c.watch) {
            Tap(panel->btn_ads);
            EXPECT_EQ(bridge->CallsOf("ShowIncentivizedAdForTag").back().Text(), "weapon");
            Reward(true);
            ASSERT_TRUE(h.StepUntil([&] { return nexts == 1; }, 8.0f));
            EXPECT_TRUE(GoodsManager::IsHaveGoods(GoodsType::Weapon, "uzi"));
            EXPECT_EQ(GoodsManager::GetUseGoods(GoodsType::Weapon, ""), "uzi");
        } else {
            Leave(panel->btn_no);
            EXPECT_FALSE(GoodsManager::IsHaveGoods(GoodsType::Weapon, "uzi"));
        }
        // The bridge's calls are not cleared between rounds, so this is a running total: 0 after
        // declining, 1 after the first weapon taken, and still 1 after the second.
        EXPECT_EQ(bridge->CountOf("RegisterLocalNotification"), c.watch ? 1 : 0)
            << "asked once, on the first weapon taken";
        nexts = 0;
        if (panel) PanelManager::Instance()->ClosePanel(panel.Get());
        h.StepFrames(1);
    }
}

TEST_F(WinPanelTest, ATargetScanFindingNoNextWeaponLeavesNoStaleTarget) {
    // The wait weapon at the top of the chain, and the stored target already owned.
    GameSetting::Instance().DefaultWaitLevelUpKey = "minigun";
    GoodsManager::AddGoods(GoodsType::Weapon, "minigun", "test");
    GoodsManager::AddGoods(GoodsType::Weapon, "uzi", "test");
    GoodsManager::SignGoods(GoodsType::Weapon, SignActionType::WaitLevelUp, "uzi");
    const int uzi = Debris("uzi");
    // Null stands for no target left: nothing follows minigun, and the stored uzi is already
    // owned.
    EXPECT_EQ(WinPanel::ChooseTarget(), nullptr);
    Win();
    // An unchanged count shows that the win did not hand its fragment to the old stored target.
    EXPECT_EQ(Debris("uzi"), uzi);
    EXPECT_FALSE(panel->go_Weapon->activeInHierarchy());
    EXPECT_TRUE(Shown(panel->btn_next));
    EXPECT_TRUE(Shown(panel->btn_adsgold));
    Leave(panel->btn_next);
}

TEST_F(WinPanelTest, EveryTenthWinChangesTheStyleAndTheStylesCycle) {
    auto& styles = GameSetting::Instance().lis_SceneStyle;
    ASSERT_GE(styles.size(), 3u);
    // Cut to three styles so that the cycle closes within thirty wins, whatever the settings hold.
    styles.resize(3);
    struct Change {
        int win;
        int style;
        int reached;
    };
    // The style index goes 0, 1, 2 and back to 0. The last number is how many styles have been
    // reached: it grows from 2 to 3 and stays at 3 when the cycle starts over.
    const Change changes[] = {{10, 1, 2}, {20, 2, 3}, {30, 0, 3}};
    int next = 0;
    for (int win = 1; win <= 30; ++win) {
        SCOPED_TRACE(win);
        // A style change loads another scene, which may lack the canvas and the sound object, so
        // they are put back before the next win.
        Stage();
        const std::string before = h.engine().scenes().activeSceneName();
        WinAndNext(10);
        const bool change = next < 3 && changes[next].win == win;
        // A few frames have passed since the tap, so the switch may still be running or may
        // already be done; either counts as a change. On the other wins neither may be true.
        EXPECT_EQ(LoadingScene::Loading || h.engine().scenes().activeSceneName() != before, change);
        if (!change) continue;
        const Change& c = changes[next++];
        EXPECT_EQ(LoadingScene::NextScene, styles[static_cast<size_t>(c.style)].SceneStyleName);
        EXPECT_EQ(
            GoodsManager::GetSignGoods(GoodsType::SceneStyle, SignActionType::NowSceneStyle, 0),
            c.style);
        EXPECT_EQ(
            GoodsManager::GetSignGoods(GoodsType::SceneStyle, SignActionType::LastSceneStyle, 1),
            c.reached);
        ASSERT_TRUE(h.StepUntil([] { return !LoadingScene::Loading; }, 10.0f));
        h.StepFrames(2);
    }
    // Makes sure that all three expected changes were met and none was passed over by the loop.
    EXPECT_EQ(next, 3);
}

TEST_F(WinPanelTest, AStoredStyleOutOfRangeIsClampedBeforeTheChange) {
    const int count = static_cast<int>(GameSetting::Instance().lis_SceneStyle.size());
    ASSERT_GE(count, 2);
    struct Case {
        int stored;
        int after;
    };
    // The stored index is first brought into range and then moved on by one. With 3 styles, 8
    // becomes 2 and wraps to 0, while -3 becomes 0 and moves to 1.
    for (const Case c : {Case{count + 5, 0}, Case{-3, 1}}) {
        SCOPED_TRACE(c.stored);
        GoodsManager::SignGoods(GoodsType::SceneStyle, SignActionType::NowSceneStyle, c.stored);
        Win();
        // Called directly, so the change happens without first playing ten wins.
        panel->OnClickChangeSceneStyle();
        EXPECT_EQ(
            GoodsManager::GetSignGoods(GoodsType::SceneStyle, SignActionType::NowSceneStyle, 0),
            c.after);
        // The warning has to contain the bad stored number itself, so the log tells what was
        // found.
        EXPECT_TRUE(h.log().Contains(engine::LogLevel::Warning, std::to_string(c.stored)));
        ASSERT_TRUE(h.StepUntil([] { return !LoadingScene::Loading; }, 10.0f));
        Stage();
    }
}

TEST_F(WinPanelTest, AStyleChangeFromChapterFiveOnAsksForAnInterstitial) {
    bridge->Answer("IsInterstitialAdAvailableForTag", true);
    struct Case {
        int chapterWon;
        int shown;
    };
    // The win advances the chapter before the style changes: 3 becomes 4, still below the limit,
    // and 4 becomes 5, where the ad starts.
    for (const Case c : {Case{3, 0}, Case{4, 1}}) {
        SCOPED_TRACE(c.chapterWon);
        PlayerPrefsManager::SetInt(PrefsKeys::kChapterIndex, c.chapterWon);
        // Puts the two cases an hour apart on a fixed clock, 3 and 4 hours into the year. The base
        // fixture returns to the real clock when it is destroyed.
        engine::WallClock::Set(engine::WallClock::SecondsOf(2040, 1, 1) + 3600.0 * c.chapterWon);
        bridge->ClearCalls();
        Win();
        panel->OnClickChangeSceneStyle();
        EXPECT_EQ(bridge->CountOf("ShowInterstitialAdForTag"), c.shown);
        EXPECT_EQ(CountEvents("ads_interstitial"), c.shown);
        // Events() is read from the end only when an event is expected, because back() on an empty
        // list is undefined.
        if (c.shown) {
            EXPECT_NE(Events().back().second.find("from,chapter_end"), std::string::npos);
        }
        ASSERT_TRUE(h.StepUntil([] { return !LoadingScene::Loading; }, 10.0f));
        Stage();
    }
}

TEST_F(WinPanelTest, ALostLevelPaysItsGoldAtOnceAndRetries) {
    const int before = Gold();
    int resets = 0;
    LosePanel* lose = PanelManager::Instance()->Create<LosePanel>(
        "UI/Prefabs/LosePanel", h.Find("UICanva/Canvas")->transform(),
        [&](LosePanel* p) {
            p->i_GetGold = 15;
            p->ED_OnClickReset.Add([&] { ++resets; });
        },
        PanelManager::OpenType::FadeIn);
    ASSERT_NE(lose, nullptr);
    // Replaces the pooled name, as for the win panel, so that PathOf gives a path the tap can
    // follow.
    lose->gameObject()->SetName("LosePanel");
    h.StepFrames(1);
    // One frame is enough, unlike a win, where the gold waits for the coin flight.
    EXPECT_EQ(Gold(), before + 15);
    EXPECT_EQ(lose->tx_gold->text, "+ 15");
    EXPECT_EQ(lose->tx_level->text, "Chapter " + std::to_string(GameArchives::ChapterIndex()));
    // Lets the fade-in pass before the button is tapped.
    h.StepSeconds(0.5f);
    ASSERT_TRUE(h.TapUI(PathOf(lose->btn_reset->transform())));
    EXPECT_EQ(resets, 1);
    // The balance is the same as before the tap, so retrying does not pay the 15 a second time.
    EXPECT_EQ(Gold(), before + 15);
}

}  // namespace
