// The whole game played by the bot from a fresh data folder, through start-up, the home
// screen, play, the win screen and its coin flight, and the next chapter; a death and a
// retry; the style change after ten wins. Afterwards the store holds what the analytics
// say happened. The bot plays without the developer key.
#include <gtest/gtest.h>

#include <numeric>
#include <sstream>

#include "engine/core/scene_manager.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "src/app/game_application.h"
#include "src/app/game_scene.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/bot/bot_run.h"
#include "src/bot/player_bot.h"

namespace game {
namespace {

class EndToEnd : public ::testing::Test {
  protected:
    EndToEnd() {
        engine::Preferences::Close();
        EXPECT_NE(h.LoadScene("Start"), nullptr);
        options.skill = *BotSkill::Named("sharp");
    }
    ~EndToEnd() override { engine::Preferences::Close(); }
    BotRunResult Play(int chapters) {
        options.chapters = chapters;
        std::ostringstream out;
        BotRunResult r = RunBot(h.engine(), options, out);
        EXPECT_TRUE(r.ok()) << r.error << "\n" << out.str();
        return r;
    }
    static int StoredGold() {
        return engine::Preferences::GetInt(PrefsKeys::Currency(CurrencyType::Gold));
    }
    // The desktop analytics log, line by line: "通用统计:chapter_end : chapter:1 event:win ...".
    std::vector<std::string> Analytics(const std::string& event) {
        std::vector<std::string> out;
        for (const auto& line : h.log().Lines())
            if (line.text.find("通用统计:" + event + " ") != std::string::npos)
                out.push_back(line.text);
        return out;
    }
    // Gold spent, as the analytics' "currency_Use" events count it.
    int GoldSpent() {
        int spent = 0;
        for (const std::string& line : Analytics("currency_Use"))
            if (const size_t at = line.find("count:"); at != std::string::npos)
                spent += std::atoi(line.c_str() + at + 6);
        return spent;
    }
    // Until the bot has gone on from the last win screen and its coins have landed.
    void GoOnFromTheWin(int chapter) {
        PlayerBot bot(options.skill, 9);
        EXPECT_TRUE(h.StepUntil(
            [&] {
                bot.Tick();
                return GameArchives::ChapterIndex() == chapter && GameScene::Instance() &&
                       GameScene::Instance()->state() == GameScene::LoopState::Home;
            },
            30.0f));
    }

    void PlayThreeChaptersAndCheckTheStore();

    engine::testing::Harness h;
    BotRunOptions options;
};

TEST_F(EndToEnd, ThreeChaptersFromAFreshStartAndTheStoreHoldsWhatHappened) {
    PlayThreeChaptersAndCheckTheStore();
    EXPECT_EQ(GoldSpent(), 0) << "this bot buys nothing";
}

TEST_F(EndToEnd, ABuyerSpendsItsWinsOnBothUpgradesAndTheStoreStillAddsUp) {
    options.upgrade = true;
    PlayThreeChaptersAndCheckTheStore();
    EXPECT_GT(GoldSpent(), 0);
    EXPECT_GT(GoodsManager::GetCount(GoodsType::AttributeLevel, "WeaponLevel"), 0);
    EXPECT_GT(GoodsManager::GetCount(GoodsType::AttributeLevel, "CharacterLevel"), 0);
}

void EndToEnd::PlayThreeChaptersAndCheckTheStore() {
    // Start-up pays the first start's gold before the home screen.
    ASSERT_TRUE(h.StepUntil([] { return GameScene::Instance() != nullptr; }, 20.0f));
    const int goldBefore = StoredGold();
    EXPECT_GT(goldBefore, 0);
    const BotRunResult r = Play(3);
    ASSERT_EQ(r.chapters.size(), 3u);
    int paid = 0;
    for (size_t i = 0; i < r.chapters.size(); ++i) {
        const ChapterResult& c = r.chapters[i];
        EXPECT_EQ(c.chapter, static_cast<int>(i) + 1);
        EXPECT_TRUE(c.won) << c;
        EXPECT_GT(c.kills, 0) << c;
        EXPECT_GT(c.gold, 0) << c;
        EXPECT_GT(c.health, 0) << c;
        paid += c.gold;
    }
    // The run ends on the third win screen: the bot goes on, the coins fly and land.
    GoOnFromTheWin(4);
    EXPECT_EQ(GameArchives::ChapterIndex(), 4);
    const std::vector<std::string> wins = Analytics("chapter_end");
    ASSERT_EQ(wins.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(wins[i].find("chapter:" + std::to_string(i + 1) + " event:win"),
                  std::string::npos)
            << wins[i];
    EXPECT_EQ(Analytics("chapter_start").size(), 3u);
    EXPECT_EQ(StoredGold(), goldBefore + paid - GoldSpent());
}

TEST_F(EndToEnd, ADeathIsRetriedAndTheChapterThenWon) {
    // Until a fight can kill the player by itself, the test deals the fatal blow.
    ASSERT_TRUE(h.StepUntil(
        [] { return GameScene::Instance() && GameScene::Instance()->sLevelController; }, 20.0f));
    PlayerBot bot(options.skill, 3);
    ASSERT_TRUE(h.StepUntil(
        [&] {
            bot.Tick();
            return GameScene::Instance()->state() == GameScene::LoopState::Playing;
        },
        20.0f));
    CharacterPlayer* p = GameScene::Instance()->sPlayer.Get();
    ASSERT_NE(p, nullptr);
    p->DoImpactForce(p->f_Hp + 1, 0, 0, PropertyType::None);
    h.StepFrames(1);
    ASSERT_EQ(GameScene::Instance()->state(), GameScene::LoopState::Lost);
    const BotRunResult r = Play(1);
    ASSERT_EQ(r.chapters.size(), 1u);
    EXPECT_TRUE(r.chapters[0].won);
    EXPECT_EQ(r.chapters[0].chapter, 1) << "the retry plays the lost chapter";
    EXPECT_EQ(Analytics("chapter_fail").size(), 1u);
    EXPECT_EQ(Analytics("click_reset").size(), 1u) << "the bot pressed retry";
    GoOnFromTheWin(2);
}

TEST_F(EndToEnd, AChapterThatRunsTooLongIsLeftThroughTheHomeButtonAndPlayedAgain) {
    options.leaveAfterSeconds = 8.0f;  // chapter 1 takes the sharp bot about 30 s
    const BotRunResult r = Play(2);
    ASSERT_EQ(r.chapters.size(), 2u);
    for (const ChapterResult& c : r.chapters) {
        EXPECT_EQ(c.chapter, 1) << c;
        EXPECT_TRUE(c.left) << c;
        EXPECT_FALSE(c.won) << c;
        EXPECT_EQ(c.gold, 0) << c;
    }
    std::ostringstream line;
    line << r.chapters[0];
    EXPECT_EQ(line.str().rfind("chapter 1: left, ", 0), 0u) << line.str();
    EXPECT_EQ(GameArchives::ChapterIndex(), 1);
    EXPECT_EQ(Analytics("chapter_start").size(), 2u) << "started again after leaving";
    EXPECT_TRUE(Analytics("chapter_end").empty());
}

TEST_F(EndToEnd, TheTenthWinChangesTheSceneStyle) {
    // Eight wins counted already: the ninth keeps the style, the tenth changes it.
    engine::Preferences::SetInt(std::string(PrefsKeys::kSceneStyleChange), 8);
    auto style = [] {
        return GoodsManager::GetSignGoods(GoodsType::SceneStyle, SignActionType::NowSceneStyle, 0);
    };
    Play(1);
    GoOnFromTheWin(2);
    EXPECT_EQ(style(), 0);
    EXPECT_EQ(h.engine().scenes().activeSceneName(), "GameScene");
    Play(1);
    GoOnFromTheWin(3);
    EXPECT_NE(style(), 0);
    EXPECT_EQ(h.engine().scenes().activeSceneName(), GameApplication::StyleSceneName(style()));
    EXPECT_NE(h.engine().scenes().activeSceneName(), "GameScene");
}

}  // namespace
}  // namespace game
