// Every prefab and scene the game ships builds without a single loading error.
#include <gtest/gtest.h>

#include "engine/core/content_check.h"
#include "engine/core/log.h"

TEST(Content, EveryShippedPrefabAndSceneLoadsCleanly) {
    const auto report = engine::CheckContent(RAILSHOT_SOURCE_ASSETS);
    for (const auto& e : report.errors)
        ADD_FAILURE() << e;
}

TEST(Content, TheCheckFindsBrokenContent) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
    const auto report = engine::CheckContent(RAILSHOT_TEST_DATA "/core");
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    EXPECT_GE(report.files, 5);
    bool broken = false, loop = false, garbled = false;
    for (const auto& e : report.errors) {
        broken |= e.find("Broken.json: /components/0: unknown component type") != std::string::npos;
        loop |= e.find("contains itself") != std::string::npos;
        garbled |= e.find("Garbled.json: not valid JSON") != std::string::npos;
    }
    EXPECT_TRUE(broken && loop && garbled);
}

TEST(Content, AnimationControllersAndClipsAreChecked) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
    const auto report = engine::CheckContent(RAILSHOT_TEST_DATA "/anim");
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    EXPECT_GE(report.files, 3);
    bool broken = false;
    for (const auto& e : report.errors)
        broken |= e.find("broken.json") != std::string::npos;
    EXPECT_TRUE(broken);
}
