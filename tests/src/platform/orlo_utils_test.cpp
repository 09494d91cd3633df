/*
 * Checks the helpers for finding objects, creating prefabs with their texts filled in, limiting
 * clicks, reading flags and language, and loading files. Each test works in a harness with its own
 * scene and data folder. Tests that need other resources build a folder there, point the resource
 * root at it and put the shipped root back at the end, because the root outlives the test. Loaded
 * config tables are dropped at each such switch when texts are involved.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/application.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "engine/ui/text.h"
#include "src/config/config_manager.h"
#include "src/platform/orlo_utils.h"
#include "src/platform/resource_manager.h"

using engine::GameObject;
using game::OrloUtils;
using TextLabel = engine::Text;

namespace {

class OrloUtilsTest : public ::testing::Test {
  protected:
    // Members are built before this body runs, so the harness already exists when the store is
    // closed. The destructor closes it again while the harness is still there, so no open store is
    // carried into the next test.
    OrloUtilsTest() {
        engine::Preferences::Close();
        h.NewScene();
    }
    ~OrloUtilsTest() override { engine::Preferences::Close(); }
    // root
    // ├── a
    // │   └── deep
    // └── b
    //     ├── deep   (the one a breadth-first search would find first)
    //     └── c
    GameObject* Tree() {
        auto* root = GameObject::Create("root");
        auto* a = GameObject::Create("a", root->transform());
        GameObject::Create("deep", a->transform())->AddComponent<TextLabel>()->text = "under a";
        auto* b = GameObject::Create("b", root->transform());
        GameObject::Create("deep", b->transform());
        GameObject::Create("c", b->transform());
        return root;
    }
    engine::testing::Harness h;
};

TEST_F(OrloUtilsTest, LookupsSearchDirectChildrenThenDepthFirst) {
    GameObject* root = Tree();
    EXPECT_EQ(OrloUtils::FindGameObjectByName(root, "b")->name(), "b");
    // Only direct children are searched here, and "deep" lies one level further down.
    EXPECT_EQ(OrloUtils::FindGameObjectByName(root, "deep"), nullptr);
    EXPECT_EQ(OrloUtils::FindGameObjectByName(nullptr, "b"), nullptr);
    GameObject* deep = OrloUtils::FindGameObjectByNameInAllChildren(root, "deep");
    ASSERT_NE(deep, nullptr);
    // The whole branch of a is searched before b, so the first match is the one under a.
    EXPECT_EQ(deep->parentObject()->name(), "a");
    EXPECT_EQ(OrloUtils::FindGameObjectByNameInAllChildren(root, "c")->parentObject()->name(), "b");
    EXPECT_EQ(OrloUtils::FindGameObjectByNameInAllChildren(root, "none"), nullptr);
    EXPECT_EQ(OrloUtils::FindComponent<TextLabel>(root, "deep")->text, "under a");
    // The object exists but has no such component, which gives null just as a missing object does.
    EXPECT_EQ(OrloUtils::FindComponent<TextLabel>(root, "c"), nullptr);
    EXPECT_EQ(OrloUtils::FindComponent<TextLabel>(nullptr, "deep"), nullptr);
}

TEST_F(OrloUtilsTest, InstantiateDumpFillsTheTextsOfAtNamedObjectsInactiveOnesToo) {
    // A resource folder of this test: the shipped tables plus one prefab.
    const auto shipped = engine::Resources::Root();
    // Changing the root replaces the whole resource folder, so the tables that hold the texts have
    // to be copied along with the new prefab.
    const auto root = h.dataDir() / "assets";
    std::filesystem::create_directories(root / "UI/Prefabs");
    for (const auto& f : std::filesystem::directory_iterator(shipped))
        if (f.path().extension() == ".txt")
            std::filesystem::copy_file(f.path(), root / f.path().filename());
    // Covers an inactive object, a plain name, a text component with no text, a nested object and
    // a key that is in no table.
    std::ofstream(root / "UI/Prefabs/Sample.json") << R"({"name": "Sample", "children": [
        {"name": "@adsunload", "active": false, "components": [{"type": "Text", "text": "old"}]},
        {"name": "plain", "components": [{"type": "Text", "text": "kept"}]},
        {"name": "box", "children": [{"name": "@adsfail", "components": [{"type": "Text"}]},
                                     {"name": "@no_such_key", "components": [{"type": "Text", "text": "kept"}]}]}
    ]})";
    engine::Resources::SetRoot(root);
    // Tables already loaded would hide the new folder, so they are dropped and read again from
    // there.
    game::ConfigManager::Reset();

    auto* parent = GameObject::Create("UICanva");
    GameObject* plain = OrloUtils::Instantiate("UI/Prefabs/Sample", parent->transform());
    ASSERT_NE(plain, nullptr);
    // Plain instantiation leaves the texts alone; only the dump variant below replaces them. The
    // lookup also finds the inactive object.
    EXPECT_EQ(OrloUtils::FindComponent<TextLabel>(plain, "@adsunload")->text, "old");
    GameObject* dumped = OrloUtils::InstantiateDump("UI/Prefabs/Sample", parent->transform());
    ASSERT_NE(dumped, nullptr);
    EXPECT_EQ(dumped->parentObject(), parent);
    EXPECT_EQ(OrloUtils::FindComponent<TextLabel>(dumped, "@adsunload")->text,
              "No video is ready yet. Please try again later.");
    EXPECT_EQ(OrloUtils::FindComponent<TextLabel>(dumped, "@adsfail")->text,
              "Watch the whole video to get the reward.");
    // The name without the @ is the key. When it has no entry the prefab's text stays and is not
    // blanked.
    EXPECT_EQ(OrloUtils::FindComponent<TextLabel>(dumped, "@no_such_key")->text, "kept");
    EXPECT_EQ(OrloUtils::FindComponent<TextLabel>(dumped, "plain")->text, "kept");
    EXPECT_EQ(OrloUtils::Instantiate("UI/Prefabs/Missing", nullptr), nullptr);

    engine::Resources::SetRoot(shipped);
    game::ConfigManager::Reset();
}

TEST_F(OrloUtilsTest, CanClickThrottlesOnRealTimePerKey) {
    engine::Time::SetTimeScale(0);  // the throttle does not care
    EXPECT_TRUE(OrloUtils::CanClick("buy", 0.5f));
    EXPECT_FALSE(OrloUtils::CanClick("buy", 0.5f));
    EXPECT_TRUE(OrloUtils::CanClick("sell", 0.5f));
    // The call without a key has its own record and is not held back by "buy" or "sell".
    EXPECT_TRUE(OrloUtils::CanClick(0.5f));
    h.StepSeconds(0.3f);
    EXPECT_FALSE(OrloUtils::CanClick("buy", 0.5f));  // the refused call leaves the recorded time
    h.StepSeconds(0.3f);
    // About 0.6 seconds after the accepted click at 0. Had the refusal at 0.3 been recorded, only
    // 0.3 seconds would have passed and this click would be refused too.
    EXPECT_TRUE(OrloUtils::CanClick("buy", 0.5f));
    EXPECT_FALSE(OrloUtils::CanClick("buy", 0.5f));
    // Two calls at the same instant cannot both pass, whatever the first one returns.
    EXPECT_FALSE(OrloUtils::CanClick(0.5f) && OrloUtils::CanClick(0.5f));
}

TEST_F(OrloUtilsTest, SwitchesReadAndFlipTheStoredFlags) {
    EXPECT_FALSE(OrloUtils::IsOpenSoundEffect());
    // The stored number is what counts: 1 in IsSoundEffectMute reads as open.
    OrloUtils::SetIsOpenSoundEffect(true);
    EXPECT_TRUE(OrloUtils::IsOpenSoundEffect());
    EXPECT_EQ(engine::Preferences::GetInt("IsSoundEffectMute", 0), 1);
    OrloUtils::SetIsOpenSoundEffect(true);  // any value flips
    EXPECT_FALSE(OrloUtils::IsOpenSoundEffect());

    EXPECT_FALSE(OrloUtils::IsOpenVibrateEffect());
    OrloUtils::SetIsOpenVibrateEffect(true);
    // The default of -1 tells a missing key from a stored 0. For vibration a stored 0 reads as
    // open, the opposite of the sound flag.
    EXPECT_EQ(engine::Preferences::GetInt("is_vibrate_on", -1), 0);
    EXPECT_TRUE(OrloUtils::IsOpenVibrateEffect());
    OrloUtils::SetIsOpenVibrateEffect(false);
    EXPECT_EQ(engine::Preferences::GetInt("is_vibrate_on", -1), 1);
}

TEST(OrloUtilsLanguage, SimplifiedChineseNamesReadAsChinese) {
    // Only the simplified name is mapped; the traditional one keeps its own name and must not be
    // merged with it.
    for (auto [system, expected] :
         {std::pair{"english", "english"}, std::pair{"chinese", "chinese"},
          std::pair{"chinesesimplified", "chinese"},
          std::pair{"chinesetraditional", "chinesetraditional"}}) {
        // The language is given before the harness is built, so each case needs a harness of its
        // own and the shared fixture is not used.
        engine::testing::HarnessOptions o;
        o.language = system;
        engine::testing::Harness h(o);
        EXPECT_EQ(OrloUtils::GetLanguage(), expected) << system;
    }
}

TEST_F(OrloUtilsTest, StreamingAssetsAreReadWholeOrNotAtAll) {
    const auto shipped = engine::Resources::Root();
    const auto root = h.dataDir() / "assets";
    std::filesystem::create_directories(root / "StreamingAssets/more");
    // Binary mode keeps the line ends as written, so the text can be compared exactly on each
    // platform.
    std::ofstream(root / "StreamingAssets/more/notes.txt", std::ios::binary)
        << "line one\nline two\n";
    // The temporary stream creates the file and closes it at once, leaving it with no bytes.
    std::ofstream(root / "StreamingAssets/empty.txt");
    engine::Resources::SetRoot(root);
    EXPECT_EQ(OrloUtils::ReadStreamingAssets("more/notes.txt"), "line one\nline two\n");
    // An empty file gives no value, the same as a missing one, so callers cannot tell the two
    // apart.
    EXPECT_FALSE(OrloUtils::ReadStreamingAssets("empty.txt"));
    EXPECT_FALSE(OrloUtils::ReadStreamingAssets("no/such/file.txt"));
    engine::Resources::SetRoot(shipped);
}

TEST_F(OrloUtilsTest, ResourceManagerKeepsJsonFilesByFolderAndName) {
    const std::string folder = (h.dataDir() / "saves" / "slot").string();
    // With only a folder given, the directory is created together with its missing parent "saves".
    game::ResourceManager::CreateFile(folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    game::ResourceManager::CreateFile(folder, "one", "{\"a\":1}");
    // Writing the same name again replaces the content and does not append to it.
    game::ResourceManager::CreateFile(folder, "one", "{\"a\":2}");
    EXPECT_EQ(game::ResourceManager::LoadFile(folder, "one"), "{\"a\":2}");
    EXPECT_FALSE(game::ResourceManager::LoadFile(folder, "two"));
    game::ResourceManager::DeleteFile(folder, "one");
    EXPECT_FALSE(game::ResourceManager::LoadFile(folder, "one"));
    game::ResourceManager::DeleteFile(folder, "one");  // already gone: fine

    // The length of 6 is needed because the data contains a zero byte: without it the string would
    // stop after 4 bytes and lose the zero and the x.
    std::ofstream(std::filesystem::path(folder) / "pic.png", std::ios::binary)
        << std::string("\x89PNG\0x", 6);
    // The name is given without its extension, and the bytes after the zero must come back too.
    EXPECT_EQ(game::ResourceManager::LoadImageByte(folder, "pic"),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0, 'x'}));
    EXPECT_FALSE(game::ResourceManager::LoadImageByte(folder, "nopic"));
}

}  // namespace
