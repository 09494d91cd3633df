/*
 * Checks how the game settings are built from JSON and how the shared instance is loaded. Most
 * tests pass text to FromJson and compare the result, through ToJson, with a default-constructed
 * GameSetting, which covers the fields in one comparison. Faulty input must leave defaults in
 * place and be named in the log, which a LogCapture collects. The last two tests go through
 * Instance and real asset files.
 */
#include "src/config/game_setting.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "tests/src/config/temp_assets.h"

namespace game {
namespace {

class GameSettingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
        // The instance is shared by the whole process, so it is dropped before and after each test
        // to keep loaded values from leaking between them.
        GameSetting::Unload();
    }
    void TearDown() override { GameSetting::Unload(); }
};

TEST_F(GameSettingTest, FieldsTheFileLeavesOutKeepTheClassDefaults) {
    const auto expected = nlohmann::json::parse(R"({
        "AwardCamareMaxAngle_X": 65, "AwardCamareMaxAngle_Y": 25,
        "CamareMaxAngle_X": 7, "CamareMaxAngle_Y": 7,
        "Camare_X_Offect": -5, "Camare_Y_Offect": 0,
        "CamareRotationSpeed": 1, "CamareSmoothFactor": 3,
        "DefaultWeaponKey": "m1911", "DefaultWaitLevelUpKey": "m4a1",
        "i_Guide_Weapon": 3, "i_Guide_Grenade_Kill": 10, "i_Guide_Grenade_Kill_Max": 50,
        "f_PlayerMoveSpeed": 4, "f_shot_heard": 1.1, "f_start_adsorb_angle": 5,
        "f_update_adsorb_angle": 5, "f_ResetSightsTime": 2.5,
        "v2_OfflineEarningsTime": [300, 21600],
        "i_KillBossPopupGold": 16, "i_KillCharacterPopupGold": 5,
        "f_FixedDeltaTime": 0.02, "f_BulletFollowTimeScale": 0.03,
        "f_VibrationAmplitude": 0.5, "f_VibrationAmplitudeAward": 0.01,
        "i_SceneStyleChangeInterval": 10, "lis_SceneStyle": []})");
    // Parsing the output again compares values, so the order and layout of the written fields do
    // not matter.
    const auto actual =
        nlohmann::json::parse(GameSetting::FromJson("{}", "GameSetting.json").ToJson());
    // Equal sizes together with the lookup of each expected name mean that neither side has a
    // field the other lacks.
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [name, value] : expected.items()) {
        ASSERT_TRUE(actual.contains(name)) << name;
        // A float such as 1.1 written out and read as a double may differ from the literal in its
        // last digits, so both are narrowed to float. Other values compare exactly; a whole number
        // still equals its floating form, since the library compares numbers by value.
        if (value.is_number_float())
            EXPECT_FLOAT_EQ(actual[name].get<float>(), value.get<float>()) << name;
        else
            EXPECT_EQ(actual[name], value) << name;
    }
}

TEST_F(GameSettingTest, ReadsGivenFieldsAndSceneStyles) {
    // The vector is given as an object with x and y, while ToJson writes it as an array of two
    // numbers.
    const GameSetting s = GameSetting::FromJson(R"({
        "f_PlayerMoveSpeed": 6.5, "i_Guide_Weapon": 4, "DefaultWeaponKey": "uzi",
        "v2_OfflineEarningsTime": {"x": 60, "y": 120},
        "lis_SceneStyle": [{"SceneStyleName": "A"}, {"SceneStyleName": "B"}]})",
                                                "GameSetting.json");
    EXPECT_FLOAT_EQ(s.f_PlayerMoveSpeed, 6.5f);
    EXPECT_EQ(s.i_Guide_Weapon, 4);
    EXPECT_EQ(s.DefaultWeaponKey, "uzi");
    EXPECT_FLOAT_EQ(s.v2_OfflineEarningsTime.x, 60);
    EXPECT_FLOAT_EQ(s.v2_OfflineEarningsTime.y, 120);
    ASSERT_EQ(s.lis_SceneStyle.size(), 2u);
    EXPECT_EQ(s.lis_SceneStyle[1].SceneStyleName, "B");
    // Not in the JSON, so it keeps the class default next to the fields that were read.
    EXPECT_EQ(s.CamareSmoothFactor, 3);
}

TEST_F(GameSettingTest, WrongTypesAndUnknownFieldsAreReportedAndKeepDefaults) {
    struct Case {
        const char* json;
        const char* reported;  // field name the message names
    };
    // Each text has a single fault. 4294967296 is 2 to the power 32 and would become 0 if cut to
    // 32 bits, so it has to be refused rather than narrowed. Likewise 2.5 is not rounded, and a
    // vector with one number is not half applied.
    const Case cases[] = {
        {R"({"f_PlayerMoveSpeed": "fast"})", "f_PlayerMoveSpeed"},
        {R"({"i_Guide_Weapon": 2.5})", "i_Guide_Weapon"},
        {R"({"i_Guide_Weapon": 4294967296})", "i_Guide_Weapon"},
        {R"({"DefaultWeaponKey": 3})", "DefaultWeaponKey"},
        {R"({"v2_OfflineEarningsTime": [1]})", "v2_OfflineEarningsTime"},
        {R"({"lis_SceneStyle": "GameScene"})", "lis_SceneStyle"},
        {R"({"Bogus": 1})", "Bogus"},
    };
    for (const auto& c : cases) {
        engine::LogCapture capture;
        const GameSetting s = GameSetting::FromJson(c.json, "GameSetting.json");
        // Comparing the complete settings also shows that the bad field did not disturb another
        // one.
        EXPECT_EQ(s.ToJson(), GameSetting().ToJson()) << c.json;
        // The file name and the field name have to appear in the same log line, not just somewhere
        // in the log.
        bool named = false;
        for (const auto& line : capture.Lines())
            named = named || (line.text.find("GameSetting.json") != std::string::npos &&
                              line.text.find(c.reported) != std::string::npos);
        EXPECT_TRUE(named) << c.json;
    }
}

TEST_F(GameSettingTest, BadSceneStyleEntriesKeepTheirPlace) {
    engine::LogCapture capture;
    // Entries 1 to 3 are bad in different ways: not an object, a name of the wrong type, and an
    // unknown field. None is removed, so "E" is still found at index 4.
    const GameSetting s = GameSetting::FromJson(
        R"({"lis_SceneStyle": [{"SceneStyleName": "A"}, 5, {"SceneStyleName": 1}, {"Name": "x"}, {"SceneStyleName": "E"}]})",
        "GameSetting.json");
    ASSERT_EQ(s.lis_SceneStyle.size(), 5u);
    EXPECT_EQ(s.lis_SceneStyle[0].SceneStyleName, "A");
    EXPECT_EQ(s.lis_SceneStyle[1].SceneStyleName, "");
    EXPECT_EQ(s.lis_SceneStyle[2].SceneStyleName, "");
    EXPECT_EQ(s.lis_SceneStyle[4].SceneStyleName, "E");
    // The messages locate a fault by its index, and by the field inside the entry where there is
    // one.
    EXPECT_TRUE(capture.Contains("lis_SceneStyle[1]"));
    EXPECT_TRUE(capture.Contains("lis_SceneStyle[2].SceneStyleName"));
    EXPECT_TRUE(capture.Contains("lis_SceneStyle[3].Name"));
}

TEST_F(GameSettingTest, MalformedFileKeepsEveryDefault) {
    // "[1, 2]" and "null" are valid JSON but not objects, so they are refused like broken text. In
    // the last text the comma before the brace is the error.
    for (const char* text : {"", "{", "[1, 2]", "null", "{\"f_PlayerMoveSpeed\": 5,}"}) {
        engine::LogCapture capture;
        EXPECT_EQ(GameSetting::FromJson(text, "GameSetting.json").ToJson(), GameSetting().ToJson());
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "GameSetting.json")) << text;
    }
}

// The parser's own reason is named, so "1e999" reads as the number it is.
TEST_F(GameSettingTest, AnUnreadableFileNamesWhyItCannotBeRead) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {R"({"f_PlayerMoveSpeed": 1e999})", "number overflow parsing '1e999'"},
        {R"({"i_KillBossPopupGold": -1e400})", "number overflow parsing '-1e400'"},
        {"{\n  \"f_PlayerMoveSpeed\": 5,\n}", "line 3, column 1"},
    };
    for (const auto& c : cases) {
        engine::LogCapture capture;
        EXPECT_EQ(GameSetting::FromJson(c.text, "GameSetting.json").ToJson(),
                  GameSetting().ToJson());
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "GameSetting.json: not valid JSON"))
            << c.text;
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, c.reason)) << c.text;
        // The library starts its messages with its own exception tag, which must not reach the
        // log.
        EXPECT_FALSE(capture.Contains("[json.exception")) << c.text;
    }
}

TEST_F(GameSettingTest, InstanceLoadsOnceAndAgainAfterUnload) {
    testing::TempAssets assets;
    assets.Write("GameSetting", R"({"i_KillBossPopupGold": 20})", ".json");
    EXPECT_FALSE(GameSetting::IsLoaded());
    // The reference stands for the instance loaded here, so the test stops using it once Unload
    // has been called.
    GameSetting& first = GameSetting::Instance();
    EXPECT_TRUE(GameSetting::IsLoaded());
    EXPECT_EQ(first.i_KillBossPopupGold, 20);
    EXPECT_EQ(first.i_KillCharacterPopupGold, 5);

    assets.Write("GameSetting", R"({"i_KillBossPopupGold": 30})", ".json");
    // The file now says 30, but the loaded instance is returned unchanged until it is unloaded.
    EXPECT_EQ(&GameSetting::Instance(), &first);
    EXPECT_EQ(GameSetting::Instance().i_KillBossPopupGold, 20);

    GameSetting::Unload();
    EXPECT_FALSE(GameSetting::IsLoaded());
    EXPECT_EQ(GameSetting::Instance().i_KillBossPopupGold, 30);
}

TEST_F(GameSettingTest, MissingResourceGivesTheClassDefaults) {
    testing::TempAssets assets;
    engine::LogCapture capture;
    // No settings file was written to the temporary assets, so loading logs an error and still
    // hands out a usable instance with the defaults.
    EXPECT_EQ(GameSetting::Instance().ToJson(), GameSetting().ToJson());
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "GameSetting"));
}

}  // namespace
}  // namespace game
