/*
 * Checks a promo view from the outside: a GIF is written to the harness's data folder, the view's
 * prefab is placed on a canvas and filled through SetInformation, and the results are read from
 * child objects found by name. Stepping the harness then moves the GIF along, and a tap on the
 * play button has to end in the opened URL. A second test hands the GIF player a file it cannot
 * decode.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/application.h"
#include "engine/media/gif_play.h"
#include "engine/testing/harness.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "src/moregame/orlo_more_game_view.h"
#include "tests/common/gif_writer.h"
#include "tests/common/ui_fixture.h"

namespace {

using namespace engine;
using game::OrloMoreGameView;

TEST(OrloMoreGameView, FillsItsChildrenPlaysTheGifAndOpensTheStoreFromPlay) {
    engine::testing::Harness h;
    h.NewScene();
    // Two 10 ms frames of another colour each (played as 100 ms).
    test::GifWriterImage img;
    img.width = img.height = 4;
    img.palette = {{255, 0, 0}, {0, 0, 255}};
    img.loopCount = 0;
    img.frames = {test::SolidFrame(0, 0, 4, 4, 0), test::SolidFrame(0, 0, 4, 4, 1)};
    const auto file = h.dataDir() / "promo.gif";
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the view opens it.
    std::ofstream(file, std::ios::binary) << test::WriteGif(img);

    GameObject* canvas = uitest::MakeCanvas("Canvas");
    GameObject* root = h.Instantiate("Prefabs/MoreGameTemplate", canvas->transform());
    ASSERT_NE(root, nullptr);
    auto* view = root->GetComponent<OrloMoreGameView>();
    view->SetInformation(file.string(), "Sky Racer", "Race the clouds", "PLAY",
                         "https://example.invalid/sky");
    auto text = [&](const char* n) {
        return root->transform()->FindDeep(n)->gameObject()->GetComponent<Text>()->text;
    };
    EXPECT_EQ(text("Name"), "Sky Racer");
    EXPECT_EQ(text("Title"), "Race the clouds");
    EXPECT_EQ(text("PlayText"), "PLAY");
    auto* gif = root->transform()->FindDeep("GifPlay")->gameObject()->GetComponent<GifPlay>();
    ASSERT_TRUE(gif->isPlaying());
    EXPECT_EQ(gif->frameCount(), 2);
    EXPECT_EQ(gif->color, Color::White());
    auto* raw = gif->GetComponent<RawImage>();
    EXPECT_TRUE(raw->runtimeTexture);
    EXPECT_EQ(raw->color, Color::White());
    // Frame 0 lasts until 0.1 s and frame 1 until 0.2 s, so 0.15 s falls in the middle of frame 1.
    // The later step of 0.1 s reaches 0.25 s, which is frame 0 of the second round.
    h.StepSeconds(0.15f);
    EXPECT_EQ(gif->currentFrame(), 1);
    h.StepSeconds(0.1f);
    EXPECT_EQ(gif->currentFrame(), 0);  // loops

    // Setting the information again does not hook the button twice.
    view->SetInformation(file.string(), "Sky Racer", "Race the clouds", "PLAY",
                         "https://example.invalid/sky");
    h.StepFrames(1);
    const Vector2 play =
        RectTransformUtil::ScreenRect(root->transform()->FindDeep("Play")).center();
    h.Tap(play);
    EXPECT_EQ(Application::lastOpenedURL(), "https://example.invalid/sky");
}

// The content starts with the GIF signature, so a check of the first six bytes would not be enough
// to refuse it.
TEST(GifPlay, AFileThatIsNoGifIsLoggedAndShowsNothing) {
    engine::testing::Harness h;
    h.NewScene();
    const auto file = h.dataDir() / "broken.gif";
    std::ofstream(file, std::ios::binary) << "GIF89a-not-really";
    GameObject* g = GameObject::Create("g");
    auto* gif = g->AddComponent<GifPlay>();
    gif->SetFile(file.string());
    EXPECT_FALSE(gif->Play());
    EXPECT_FALSE(gif->isPlaying());
    EXPECT_TRUE(h.log().Contains("cannot play"));
    // Frames that run after the refusal must cope with a player that has nothing loaded.
    h.StepFrames(2);
}

}  // namespace
