/*
 * Feeds hostile or odd JSON content to the prefab loader, the scene loader and the content check.
 * The fixture writes five files into a temporary assets folder, and each test reads them through
 * one of those routes. Files nested too deeply must be refused with a message naming the file,
 * while a moderately nested one must load completely. A field name made of control characters must
 * come out of the log short and escaped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/content_check.h"
#include "engine/core/json_file.h"
#include "engine/core/prefab.h"
#include "engine/testing/harness.h"
#include "tests/common/temp_data_folder.h"

namespace {

// An object with `levels` nested children, each one level of "children": [...].
std::string Nested(int levels) {
    // Each level opens an object and an array, so Nested(1) is {"name": "n", "children": [{"name":
    // "leaf"}]}. Nested(100) therefore opens 201 brackets, which stays under the limit of 256.
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += R"({"name": "n", "children": [)";
    text += R"({"name": "leaf"})";
    for (int i = 0; i < levels; ++i)
        text += "]}";
    return text;
}

class BadContent : public ::testing::Test {
  protected:
    BadContent() {
        root = folder.File("assets");
        Write("Prefabs/Deep.json", Nested(50000));
        Write("Prefabs/Fine.json", Nested(100));
        Write("Scenes/Deep.json", R"({"objects": [)" + Nested(50000) + "]}");
        Write("Prefabs/Arrays.json", std::string(100000, '[') + std::string(100000, ']'));
        std::string key;
        // Each round adds two JSON escapes that decode to one byte each, so the parsed key has
        // 10000 bytes, the size expected in the log.
        for (int i = 0; i < 5000; ++i)
            key += "\\u0001\\n";
        Write("Prefabs/Binary.json", R"({"name": "b", ")" + key + R"(": 1})");
    }
    void Write(const std::string& relative, const std::string& text) {
        const auto path = std::filesystem::path(root) / relative;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything reads it.
        std::ofstream(path) << text;
    }
    engine::testing::HarnessOptions Options() const {
        engine::testing::HarnessOptions o;
        o.assetsRoot = root;
        return o;
    }
    testing_support::TempDataFolder folder;
    std::string root;
};

TEST_F(BadContent, DeepFilesAreRefusedNamingFileAndDepthAndShallowOnesLoad) {
    engine::testing::Harness h(Options());
    h.NewScene();
    for (const char* path : {"Prefabs/Deep", "Prefabs/Arrays"}) {
        EXPECT_EQ(engine::Prefab::Load(path), nullptr) << path;
        EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error,
                                     std::string(path) + ".json: nested deeper than 256 levels"))
            << path;
    }
    EXPECT_EQ(h.LoadScene("Deep"), nullptr);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "Scenes/Deep.json: nested deeper"));

    auto fine = engine::Prefab::Load("Prefabs/Fine");
    ASSERT_TRUE(fine);
    int depth = 0;
    // Follows the first child down to the leaf, which has no children; one step per level gives
    // 100.
    for (const engine::Transform* t = fine->root()->transform(); t->childCount() > 0;
         t = t->GetChild(0))
        ++depth;
    EXPECT_EQ(depth, 100);
}

TEST_F(BadContent, TheContentCheckReportsDeepFiles) {
    const auto report = engine::CheckContent(root);
    EXPECT_EQ(report.files, 5);
    int deep = 0;
    // Both texts must occur in the same message. Arrays.json is too deep as well but fails the
    // name test, which leaves the prefab and the scene called Deep.json.
    for (const auto& e : report.errors)
        deep += e.find("nested deeper than 256 levels") != std::string::npos &&
                e.find("Deep.json") != std::string::npos;
    EXPECT_EQ(deep, 2);
}

// A field name read from a binary file is named short and escaped, on one line.
TEST_F(BadContent, AnUnknownFieldFromBinaryDataIsQuotedShort) {
    engine::testing::Harness h(Options());
    h.NewScene();
    // An unknown field is only reported; the prefab still loads.
    ASSERT_TRUE(engine::Prefab::Load("Prefabs/Binary"));
    bool named = false;
    for (const auto& line : h.log().Lines()) {
        if (line.text.find("Binary.json") == std::string::npos) continue;
        named = line.text.find("unknown field") != std::string::npos;
        EXPECT_LT(line.text.size(), 400u);
        // The doubled backslashes look for the escaped spelling, not for the raw control bytes.
        EXPECT_NE(line.text.find("\\x01\\n\\x01"), std::string::npos) << line.text;
        EXPECT_NE(line.text.find("(10000 bytes)"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find('\n'), std::string::npos);
    }
    EXPECT_TRUE(named);
}

}  // namespace
