// Every prefab and scene the game ships builds without a single loading error.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/content_check.h"
#include "engine/core/log.h"

TEST(Content, EveryShippedPrefabAndSceneLoadsCleanly) {
    // Counted here on its own, so a check that finds nothing (a moved folder, a wrong
    // root) fails instead of passing clean.
    int prefabs = 0, scenes = 0;
    for (const auto& f : std::filesystem::recursive_directory_iterator(RAILSHOT_SOURCE_ASSETS)) {
        if (!f.is_regular_file() || f.path().extension() != ".json") continue;
        // Looks at whole folder names in the path, root included, so a file such as MyPrefabs.json
        // does not count. The break counts each file once, under the outermost matching folder.
        for (const auto& part : f.path())
            if (part == "Prefabs" || part == "Scenes") {
                ++(part == "Prefabs" ? prefabs : scenes);
                break;
            }
    }
    EXPECT_GT(prefabs, 0);
    EXPECT_GT(scenes, 0);
    const auto report = engine::CheckContent(RAILSHOT_SOURCE_ASSETS);
    // A lower bound, since the check may also read JSON that lies outside the two folders counted
    // above.
    EXPECT_GE(report.files, prefabs + scenes);
    for (const auto& e : report.errors)
        ADD_FAILURE() << e;
}

TEST(Content, TheCheckFindsBrokenContent) {
    // The errors are expected here, so the console level is changed around the check and set to
    // Info before any expectation can report.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
    const auto report = engine::CheckContent(RAILSHOT_TEST_DATA "/core");
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    EXPECT_GE(report.files, 5);
    bool broken = false, loop = false, garbled = false;
    for (const auto& e : report.errors) {
        // One flag per kind of fault, because the report may list errors in any order and hold
        // others as well.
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
    // The file name alone must appear, so the wording of the message can change freely.
    for (const auto& e : report.errors)
        broken |= e.find("broken.json") != std::string::npos;
    EXPECT_TRUE(broken);
}
