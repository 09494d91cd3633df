/*
 * Checks a static JSON object with typed getters that give the caller's default whenever a member
 * is missing or of another kind. The object can be filled by setters or replaced whole through
 * Serialize, and it is shared by both tests, so each begins by clearing or replacing it.
 */
#include "src/archive/orlo_player_prefs.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace game {
namespace {

TEST(OrloPlayerPrefs, ReadsOnlyTheKindAMemberHolds) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
    OrloPlayerPrefs::Clear();
    EXPECT_EQ(OrloPlayerPrefs::ToJson(), "{}");
    OrloPlayerPrefs::SetFloat("f", 1.5f);
    OrloPlayerPrefs::SetInt("i", 3);
    OrloPlayerPrefs::SetString("s", "x");
    struct Case {
        const char* key;
        float f;
        int32_t i;
        std::string s;
    };
    // Each row reads one key through all three getters. Only the matching kind gives the stored
    // value: f read as an int gives -1 and as text gives d.
    for (const auto& c : {Case{"f", 1.5f, -1, "d"}, Case{"i", -1, 3, "d"}, Case{"s", -1, -1, "x"},
                          Case{"none", -1, -1, "d"}}) {
        EXPECT_EQ(OrloPlayerPrefs::GetFloat(c.key, -1), c.f) << c.key;
        EXPECT_EQ(OrloPlayerPrefs::GetInt(c.key, -1), c.i) << c.key;
        EXPECT_EQ(OrloPlayerPrefs::GetString(c.key, "d"), c.s) << c.key;
    }
    EXPECT_TRUE(OrloPlayerPrefs::HasKey("s"));
    EXPECT_EQ(OrloPlayerPrefs::ToJson(), R"({"f":1.5,"i":3,"s":"x"})");
}

TEST(OrloPlayerPrefs, SerializeReplacesTheObjectAndRefusesOtherJson) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
    OrloPlayerPrefs::Serialize(R"({"gold": 2.0, "n": 7, "big": 9999999999})");
    EXPECT_EQ(OrloPlayerPrefs::GetFloat("gold"), 2.0f) << "2.0 is a number with a fraction";
    EXPECT_EQ(OrloPlayerPrefs::GetInt("gold", -1), -1);
    EXPECT_EQ(OrloPlayerPrefs::GetInt("n"), 7);
    EXPECT_EQ(OrloPlayerPrefs::GetInt("big", -1), -1) << "beyond 32 bits";
    engine::LogCapture log;
    // The first text is not JSON at all; the second is valid JSON but an array. Each logs one
    // error and leaves the old members alone.
    OrloPlayerPrefs::Serialize("{broken");
    OrloPlayerPrefs::Serialize("[1, 2]");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_EQ(OrloPlayerPrefs::GetInt("n"), 7) << "unchanged";
    // This overload takes parsed JSON; the double braces make an object with the single member k.
    // It replaces rather than merges, so n is gone afterwards.
    OrloPlayerPrefs::Serialize(nlohmann::json{{"k", "v"}});
    EXPECT_FALSE(OrloPlayerPrefs::HasKey("n"));
    EXPECT_EQ(OrloPlayerPrefs::GetString("k"), "v");
    OrloPlayerPrefs::Clear();
    EXPECT_FALSE(OrloPlayerPrefs::HasKey("k"));
}

}  // namespace
}  // namespace game
