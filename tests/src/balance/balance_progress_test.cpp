// The progress a balance run starts from: what the earlier wins paid, spent as a player
// would, written so that the game itself starts at that chapter with it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/scene_manager.h"
#include "engine/testing/harness.h"
#include "src/app/game_scene.h"
#include "src/app/home_panel.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"
#include "src/bot/balance_progress.h"
#include "src/bot/chapter_gold.h"
#include "src/config/game_setting.h"
#include "src/config/weapon_template.h"
#include "src/level/character_player.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// With equal pays, the purchases of each start can be worked out by hand and checked against the
// prices the home screen charges.
TEST(BalanceProgress, EarlierWinsBuyTheCheaperUpgradeAndMoveTheStyle) {
    engine::testing::Harness h;  // the tables and settings of the game
    const std::vector<int> pays(60, 100);
    const BalanceProgress first = ProgressAtChapter(1, pays);
    // The first start's 60 gold buys the 40-gold weapon step, not the 50-gold character one.
    EXPECT_EQ(first.weaponLevel, 1);
    EXPECT_EQ(first.characterLevel, 0);
    EXPECT_EQ(first.gold, 20);
    EXPECT_EQ(first.weapon, GameSetting::Instance().DefaultWeaponKey);
    EXPECT_EQ(first.style, 0);

    // Every coin is accounted for: spent on the levels bought or left over.
    for (const int chapter : {2, 7, 25, 50}) {
        // A level's price is asked for with the level held before the purchase, so weapon level 3
        // cost the prices at 0, 1 and 2.
        const BalanceProgress p = ProgressAtChapter(chapter, pays);
        int spent = 0;
        for (int l = 0; l < p.weaponLevel; ++l)
            spent += HomePanel::WeaponUpPrice(l);
        for (int l = 0; l < p.characterLevel; ++l)
            spent += HomePanel::CharacterUpPrice(l);
        // Starting at a chapter means one win fewer than its number: chapter 7 has 60 + 6 * 100 =
        // 660 gold to account for.
        EXPECT_EQ(spent + p.gold, 60 + 100 * (chapter - 1)) << "chapter " << chapter;
        // Comparing with the cheaper of the two next steps covers both, so a spender that stops
        // too early fails here even though its sum adds up.
        EXPECT_LT(p.gold, std::min(HomePanel::WeaponUpPrice(p.weaponLevel),
                                   HomePanel::CharacterUpPrice(p.characterLevel)))
            << "gold left that would buy a step, chapter " << chapter;
    }
    EXPECT_GT(ProgressAtChapter(50, pays).weaponLevel, ProgressAtChapter(10, pays).weaponLevel);

    // The wins' own weapon comes with its last fragment.
    const auto wait = WeaponTemplate::Tem(GameSetting::Instance().DefaultWaitLevelUpKey);
    // An ASSERT, because the template is dereferenced in the lines below.
    ASSERT_NE(wait, nullptr);
    // At chapter TextConditions only TextConditions - 1 wins lie behind the player, one short of
    // the weapon; one chapter later it is complete and in use.
    EXPECT_EQ(ProgressAtChapter(wait->TextConditions, pays).weapon,
              GameSetting::Instance().DefaultWeaponKey);
    EXPECT_EQ(ProgressAtChapter(wait->TextConditions + 1, pays).weapon, wait->key);

    const int interval = GameSetting::Instance().i_SceneStyleChangeInterval;
    const int styles = static_cast<int>(GameSetting::Instance().lis_SceneStyle.size());
    // With a single style there would be no style 1 for the second case to reach.
    ASSERT_GT(styles, 1);
    struct Case {
        int chapter, style, wins;
    };
    // With an interval of 10 and three styles, for example, chapter 10 has nine wins and keeps
    // style 0, chapter 11 starts style 1 with none counted, and chapter 31 is back at style 0.
    for (const Case c : {Case{interval, 0, interval - 1}, Case{interval + 1, 1, 0},
                         Case{interval * styles + 1, 0, 0}}) {
        const BalanceProgress p = ProgressAtChapter(c.chapter, pays);
        EXPECT_EQ(p.style, c.style) << "chapter " << c.chapter;
        EXPECT_EQ(p.styleWins, c.wins) << "chapter " << c.chapter;
    }
}

// A progress is worked out, written to a folder and read back through the archives and scene of a
// game started on that folder.
TEST(BalanceProgress, TheGameStartsAtTheWrittenChapterWithItsUpgradesAndStyle) {
    char pattern[] = "/tmp/railshot-balance-XXXXXX";
    // mkdtemp fills in the X's in place, so the array must be writable, and afterwards it holds
    // the real path that the clean-up needs.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = fs::path(pattern) / "data";
    BalanceProgress p;
    {
        // This harness only lends its tables and is gone before the game's own starts; the
        // progress is a plain value that outlives it.
        engine::testing::Harness tables;
        // Interval + 2 means interval + 1 wins, one past the first style change.
        p = ProgressAtChapter(GameSetting::Instance().i_SceneStyleChangeInterval + 2,
                              std::vector<int>(1, 150));
    }
    // At style 0 or level 0 a game that ignored the written folder could still pass the checks
    // below.
    ASSERT_EQ(p.style, 1);
    ASSERT_GT(p.characterLevel, 0);
    ASSERT_EQ(WriteProgress(p, dir.string()), "");
    {
        engine::testing::HarnessOptions options;
        options.dataDir = dir.string();
        engine::testing::Harness h(options);
        ASSERT_NE(h.LoadScene("Start"), nullptr);
        ASSERT_TRUE(h.StepUntil(
            [] { return GameScene::Instance() && GameScene::Instance()->sPlayer; }, 30.0f));
        EXPECT_EQ(GameArchives::ChapterIndex(), p.chapter) << "not the first start's chapter 1";
        EXPECT_EQ(h.engine().scenes().activeSceneName(),
                  GameSetting::Instance().lis_SceneStyle[1].SceneStyleName);
        EXPECT_EQ(GoodsManager::GetUseGoods(GoodsType::Weapon, ""), p.weapon);
        EXPECT_EQ(GoodsManager::GetCount(GoodsType::AttributeLevel, "WeaponLevel"), p.weaponLevel);
        // Health follows from the character level, so this shows that the level reached the player
        // and not only the store.
        EXPECT_EQ(GameScene::Instance()->sPlayer->f_MaxHp,
                  CharacterPlayer::HealthFor(p.characterLevel, PropertyType::None));
    }
    // With an error code remove_all does not throw, so a failed clean-up cannot fail the test.
    std::error_code ec;
    fs::remove_all(pattern, ec);
}

TEST(ChapterGold, AWinPaysTheKillsOfItsMapAndChaptersPastTheTablesTheMean) {
    engine::testing::Harness h;
    // What the bot's wins of the first three chapters were paid.
    const std::vector<int> gold = WinGoldByChapter(60);
    ASSERT_EQ(gold.size(), 60u);
    // The list is indexed by chapter - 1.
    EXPECT_EQ(gold[0], 35);
    EXPECT_EQ(gold[1], 40);
    EXPECT_EQ(gold[2], 55);
    // A boss pays its own rate.
    const auto boss = CountMapEnemies("Map_Land_05");
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->bosses, 1);
    // The boss is among the counted enemies, so it is taken out before the ordinary rate: ten
    // enemies would pay nine kills plus one boss.
    EXPECT_EQ(gold[4], (boss->enemies - 1) * GameSetting::Instance().i_KillCharacterPopupGold +
                           GameSetting::Instance().i_KillBossPopupGold);
    EXPECT_EQ(gold[58], gold[59]);
    EXPECT_GT(gold[59], gold[0]);
    // An unknown map gives no value, which differs from a map with zero enemies.
    EXPECT_FALSE(CountMapEnemies("NoSuchMap"));
}

}  // namespace
}  // namespace game
