/*
 * Runs the config dump and summary commands against string streams and checks the exact text they
 * print. Most tests write a small table into temporary assets, reset the config manager so it
 * reads that text, then dump the table. The last one points the resource root at the shipped
 * assets and compares the dump with the parsed weapon table.
 */
#include "src/config/config_cli.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "src/config/config_tables.h"
#include "tests/src/config/temp_assets.h"

namespace game {
namespace {

// Splits printed output for checks by line; a final line break adds no empty entry, so "a\nb\n"
// gives two lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class ConfigCli : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::SetConsoleLevel(engine::LogLevel::Error, false); }
    testing::TempAssets assets;
};

TEST_F(ConfigCli, DumpListsParsedRowsInTableOrderUnderAHeader) {
    // Row b stands before row a, so sorted output would fail. "x" is not a number, which is why
    // Time prints as 0 in the second row.
    assets.Write("MapAwardTemplate", "b%^%Map_B%^%30%^%2.5%-%a%^%Map_A%^%x%^%3");
    ConfigManager::Reset();
    std::ostringstream out, err;
    ASSERT_TRUE(DumpConfigTable("MapAwardTemplate", out, err));
    EXPECT_EQ(err.str(), "");
    const auto lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "key  LevelPrefab  Time  Speed");
    EXPECT_EQ(lines[1], "b    Map_B        30    2.5");
    EXPECT_EQ(lines[2], "a    Map_A        0     3");
}

TEST_F(ConfigCli, DumpShowsLineBreaksEscapedAndAlignsWideText) {
    // The value holds a real line break, which has to print as a backslash and an n so that the
    // row stays on one line.
    assets.Write("StringTemplate", "a%^%你好%-%bb%^%x\ny");
    ConfigManager::Reset();
    std::ostringstream out, err;
    ASSERT_TRUE(DumpConfigTable("StringTemplate", out, err));
    EXPECT_EQ(out.str(), "key  text\na    你好\nbb   x\\ny\n");
}

TEST_F(ConfigCli, UnknownTableNamesTheValidOnes) {
    std::ostringstream out, err;
    EXPECT_FALSE(DumpConfigTable("Weapons", out, err));
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("\"Weapons\""), std::string::npos);
    for (const auto& name : ConfigTableNames())
        EXPECT_NE(err.str().find(name), std::string::npos);
    EXPECT_EQ(ConfigTableNames().size(), 14u);
}

TEST_F(ConfigCli, ShippedWeaponDumpFollowsTheTableOrder) {
    engine::Resources::SetRoot(RAILSHOT_SOURCE_ASSETS);
    // Has to follow SetRoot, since the reset reads the texts from the current root.
    ConfigManager::Reset();
    std::ostringstream out, err;
    ASSERT_TRUE(DumpConfigTable("WeaponTemplate", out, err));
    const auto lines = Lines(out.str());
    const auto weapons = WeaponTemplate::Lis();
    ASSERT_EQ(lines.size(), weapons.size() + 1);
    EXPECT_EQ(lines[0].rfind("key ", 0), 0u);
    // rfind with position 0 is a starts-with test. The added space stops a key from matching a
    // longer key that begins with it.
    for (size_t i = 0; i < weapons.size(); ++i)
        EXPECT_EQ(lines[i + 1].rfind(weapons[i]->key + " ", 0), 0u) << lines[i + 1];

    std::ostringstream summary;
    PrintConfigSummary(summary);
    EXPECT_EQ(Lines(summary.str()).size(), 14u);
    EXPECT_NE(summary.str().find("WeaponTemplate    " + std::to_string(weapons.size())),
              std::string::npos)
        << summary.str();
}

}  // namespace
}  // namespace game
