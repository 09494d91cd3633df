/*
 * Walks the progress commands through one store: a view before anything is stored, a view after
 * some play, then a reset. The three stages share state and depend on their order, since the reset
 * is judged by what the earlier steps stored.
 */
#include "src/archive/progress_cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"

namespace game {
namespace {

TEST(ProgressCli, ShowsTheStoredProgressAndResetKeepsTheOldStore) {
    engine::testing::Harness h;
    std::ostringstream out, err;
    PrintProgress(out);
    EXPECT_NE(out.str().find("no progress stored"), std::string::npos) << out.str();
    EXPECT_FALSE(std::filesystem::exists(engine::Preferences::FilePath()))
        << "a view writes nothing";

    // Sets up a first start, which accounts for the 60 gold, the m1911 and login day 1 expected
    // below. Chapter 1 then becomes 2.
    GameArchives::Inst();
    GameArchives::AddChapterIndex();
    GoodsManager::AddGoods(GoodsType::Weapon, "uzi", "x");
    GoodsManager::AddGoods(GoodsType::Skin, "crown", "x");
    GoodsManager::UseGoods(GoodsType::Skin, "crown");
    out.str("");
    PrintProgress(out);
    const std::string shown = out.str();
    for (const char* line :
         {"chapter:         2\n", "gold:            60\n", "weapons owned:   m1911, uzi\n",
          "skins owned:     crown\n", "weapon in use:   m1911\n", "skin in use:     crown\n",
          "login days:      1\n"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << "in:\n" << shown;

    out.str("");
    ASSERT_TRUE(ResetProgress(out, err)) << err.str();
    EXPECT_NE(out.str().find("prefs.db.reset-"), std::string::npos) << out.str();
    // Back at the first chapter, although 2 was stored before the reset.
    EXPECT_EQ(GameArchives::ChapterIndex(), 1);
    EXPECT_FALSE(GoodsManager::IsHaveGoods(GoodsType::Weapon, "uzi"));
    bool kept = false;
    // The kept file's name has a varying tail, so it is searched for by prefix.
    for (const auto& e : std::filesystem::directory_iterator(h.dataDir()))
        kept |= e.path().filename().string().rfind("prefs.db.reset-", 0) == 0;
    EXPECT_TRUE(kept);
}

}  // namespace
}  // namespace game
