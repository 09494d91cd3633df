/*
 * Runs the promotion of other games against a test HTTP server, from the manifest to the view on
 * screen. A fetch reads the manifest, takes each usable entry's picture from the cache or
 * downloads it, and Show then picks one completed entry by priority. The tests set up the server's
 * replies before calling Fetch, then step the harness until the state or data they need appears,
 * since the fetch goes on over later frames. Some replace a reply midway so that a retry succeeds.
 */
#include "src/moregame/orlo_more_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/application.h"
#include "engine/core/remote_settings.h"
#include "engine/crypto/digest.h"
#include "engine/gifplay/gif_play.h"
#include "engine/net/http_request.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "src/moregame/orlo_more_game_view.h"
#include "tests/common/gif_writer.h"
#include "tests/common/test_http_server.h"

using game::MoreGameState;
using game::OrloMoreGame;

namespace {

// The remote setting supplies the address only up to /moregame/; the module adds the rest of this
// path itself.
const std::string kManifestPath = "/moregame/editor/com.orlosoft.moregame/moregame.json";

class MoreGame : public ::testing::Test {
  protected:
    MoreGame() {
        h = std::make_unique<engine::testing::Harness>();
        h->NewScene();
        engine::RemoteSettings::SetForTesting(R"({"MoreGameHost": ")" + server.Url("/moregame/") +
                                              R"("})");
    }
    // The values go into the JSON as they are, without escaping, so a name with a quote or
    // backslash would break the manifest. The tests pass an empty hash where the digest plays no
    // part.
    std::string Entry(const std::string& name, const std::string& file, const std::string& hash,
                      int priority) {
        return R"({"name": ")" + name + R"(", "gif": ")" + server.Url("/gif/" + file) +
               R"(", "gifFileName": ")" + file + R"(", "gifHash": ")" + hash +
               R"(", "url": "https://store.example/)" + name + R"(", "priority": )" +
               std::to_string(priority) + "}";
    }
    void Manifest(const std::string& entries, bool enable = true) {
        server.Route(kManifestPath,
                     {200, std::string(R"({"enable": )") + (enable ? "true" : "false") +
                               R"(, "info": [)" + entries + "]}"});
    }
    std::filesystem::path Cache(const std::string& file) {
        return std::filesystem::path(engine::Application::temporaryCachePath()) / file;
    }
    // False means the wait ran out, so callers assert on it. It suits only manifests whose usable
    // pictures can all be had; with one that keeps failing, wait for CanShow instead.
    bool Settle(OrloMoreGame* s) {
        return h->WaitFor([&] { return s->mCurrentState == MoreGameState::fetchsucceed; });
    }

    // Declared before the harness, so the server is destroyed after it and is still there while
    // the harness shuts down.
    engine::test::TestHttpServer server;
    std::unique_ptr<engine::testing::Harness> h;
};

// A valid two-frame picture whose colours tell files apart.
std::string TinyGif(uint8_t red) {
    engine::test::GifWriterImage gif;
    gif.width = gif.height = 4;
    gif.palette = {{red, 0, 0}, {0, 0, 255}};
    gif.loopCount = 0;
    // Each frame is filled with one palette entry, the given red first and blue second, so another
    // red value gives another file and another digest. A delay of 10 hundredths shows each frame
    // for 0.1 s.
    for (uint8_t i = 0; i < 2; ++i) {
        auto f = engine::test::SolidFrame(0, 0, 4, 4, i);
        f.delayCs = 10;
        gif.frames.push_back(f);
    }
    return engine::test::WriteGif(gif);
}

std::string Md5Of(const std::string& s) {
    return engine::crypto::Md5Hex(
        engine::crypto::ByteView(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
}

TEST_F(MoreGame, CachedFileWithMatchingDigestIsReusedOthersAreDownloaded) {
    const std::string gifA = TinyGif(10), gifB = TinyGif(20);
    std::filesystem::create_directories(Cache(""));
    std::ofstream(Cache("a.gif"), std::ios::binary) << gifA;
    std::ofstream(Cache("b.gif"), std::ios::binary) << "stale";
    server.Route("/gif/a.gif", {200, gifA});
    server.Route("/gif/b.gif", {200, gifB});
    Manifest(Entry("a", "a.gif", Md5Of(gifA), 1) + "," + Entry("b", "b.gif", Md5Of(gifB), 1));
    OrloMoreGame* s = OrloMoreGame::Instance();
    EXPECT_EQ(s->gameObject()->name(), "__orlo_moregame__");
    EXPECT_TRUE(s->gameObject()->dontDestroyOnLoad());
    s->Fetch();
    EXPECT_EQ(s->mCurrentState, MoreGameState::fetching);
    ASSERT_TRUE(Settle(s));
    // No request for a.gif shows that its cached copy was accepted by digest alone; the stale
    // b.gif costs one request and is overwritten.
    EXPECT_EQ(server.Hits("/gif/a.gif"), 0);
    EXPECT_EQ(server.Hits("/gif/b.gif"), 1);
    std::ifstream in(Cache("b.gif"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), gifB);
    EXPECT_TRUE(s->CanShow());
}

TEST_F(MoreGame, WeightedPickAndOneViewAtATime) {
    server.Route("/gif/a.gif", {200, TinyGif(1)});
    server.Route("/gif/b.gif", {200, TinyGif(2)});
    Manifest(Entry("light", "a.gif", "", 1) + "," + Entry("heavy", "b.gif", "", 3));
    OrloMoreGame* s = OrloMoreGame::Instance();
    s->Fetch();
    ASSERT_TRUE(Settle(s));
    int heavy = 0;
    for (int i = 0; i < 400; ++i) {
        auto* view = s->Show(nullptr);
        ASSERT_TRUE(view);
        EXPECT_EQ(s->Show(nullptr), nullptr);  // one at a time
        heavy += view->mMoregameName == "heavy";
        s->Hide();
        h->StepFrames(1);
    }
    // Weights 1 and 3 give the heavy entry 3 / 4 of the picks. Over 400 draws the standard
    // deviation is about 0.022, so the tolerance of 0.07 spans some three of them.
    EXPECT_NEAR(heavy / 400.0, 0.75, 0.07);
    EXPECT_TRUE(h->log().Contains("ShowMoreGame"));
    EXPECT_TRUE(h->log().Contains("heavy"));
}

TEST_F(MoreGame, HugePrioritiesFromTheServerStillPickACompletedEntry) {
    // Only "big" is both downloaded and of positive priority: every pick is it. The
    // skipped entry (unsafe name, never downloaded) and the zero one must never show.
    server.Route("/gif/z.gif", {200, TinyGif(1)});
    server.Route("/gif/big.gif", {200, TinyGif(2)});
    // 2147483647 is the largest 32-bit signed value. If the skipped entry's weight were counted
    // too, the total would pass that range and about half of the draws would land on an entry
    // without a picture.
    Manifest(Entry("skipped", "../skipped.gif", "", 2147483647) + "," +
             Entry("zero", "z.gif", "", 0) + "," + Entry("big", "big.gif", "", 2147483647));
    OrloMoreGame* s = OrloMoreGame::Instance();
    s->Fetch();
    ASSERT_TRUE(Settle(s));
    for (int i = 0; i < 50; ++i) {
        auto* view = s->Show(nullptr);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->mMoregameName, "big") << i;
        s->Hide();
        h->StepFrames(1);
    }
}

TEST_F(MoreGame, TwoHugePrioritiesShareThePicks) {
    // Their sum passes the random range; the first must not win every time.
    server.Route("/gif/a.gif", {200, TinyGif(1)});
    server.Route("/gif/b.gif", {200, TinyGif(2)});
    // The sum, 4294967294, does not fit a signed 32-bit integer, yet equal weights must still
    // split the picks evenly.
    Manifest(Entry("first", "a.gif", "", 2147483647) + "," +
             Entry("second", "b.gif", "", 2147483647));
    OrloMoreGame* s = OrloMoreGame::Instance();
    s->Fetch();
    ASSERT_TRUE(Settle(s));
    int second = 0;
    for (int i = 0; i < 200; ++i) {
        auto* view = s->Show(nullptr);
        ASSERT_TRUE(view);
        second += view->mMoregameName == "second";
        s->Hide();
        h->StepFrames(1);
    }
    EXPECT_NEAR(second / 200.0, 0.5, 0.12);
}

TEST_F(MoreGame, DisabledManifestDownloadsAndShowsNothing) {
    server.Route("/gif/a.gif", {200, TinyGif(1)});
    Manifest(Entry("a", "a.gif", "", 1), false);
    OrloMoreGame* s = OrloMoreGame::Instance();
    s->Fetch();
    // Waits for the manifest itself, as a disabled one starts no downloads to wait for. The second
    // stepped afterwards gives a wrongly started download time to reach the server.
    ASSERT_TRUE(h->WaitFor([&] { return s->mMoreGameData != nullptr; }));
    h->StepSeconds(1.0f);
    EXPECT_EQ(server.Hits("/gif/a.gif"), 0);
    EXPECT_FALSE(s->CanShow());
    EXPECT_EQ(s->Show(nullptr), nullptr);
}

TEST_F(MoreGame, FailuresRetryWithADoublingDelayAndUnsafeNamesAreSkipped) {
    server.Route(kManifestPath, {500, "down"});
    OrloMoreGame* s = OrloMoreGame::Instance();
    s->Fetch();
    ASSERT_TRUE(h->WaitFor([&] { return s->mCurrentState == MoreGameState::fetchfailed; }));
    // After the first failure the retry is due in 8 s, and this field already holds the doubled
    // delay for a further failure.
    EXPECT_EQ(s->mNextReloadTime, 16);
    const int firstHits = server.Hits(kManifestPath);
    // 7 s is still short of the 8 s delay, so no new request may have been made; the 1.5 s stepped
    // later carry the clock to 8.5 s and past it.
    h->StepSeconds(7.0f);
    EXPECT_EQ(server.Hits(kManifestPath), firstHits);
    server.Route("/gif/ok.gif", {200, TinyGif(3)});
    // The first name would leave the cache folder by two levels. It is left out without holding up
    // the rest, so the fetch still succeeds with the second.
    Manifest(Entry("evil", "../../escape.gif", "", 1) + "," + Entry("ok", "ok.gif", "", 1));
    h->StepSeconds(1.5f);  // the 8 s retry is due
    ASSERT_TRUE(Settle(s));
    EXPECT_EQ(server.Hits(kManifestPath), firstHits + 1);
    EXPECT_FALSE(std::filesystem::exists(Cache("../../escape.gif")));
    EXPECT_TRUE(h->log().Contains("unusable gifFileName"));
    auto* view = s->Show(nullptr);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->mMoregameName, "ok");
}

TEST_F(MoreGame, TheViewPlaysTheCachedGifFillsItsTextsAndOpensTheStorePage) {
    server.Route("/gif/g.gif", {200, TinyGif(255)});
    server.Route(
        kManifestPath,
        {200, R"({"info": [{"name": "Tanks", "title": "Roll out", "buttonText": "PLAY", "gif": ")" +
                  server.Url("/gif/g.gif") +
                  R"(", "gifFileName": "g.gif", "url": "https://store.example/tanks"}]})"});
    OrloMoreGame* s = OrloMoreGame::Instance();
    s->Fetch();
    ASSERT_TRUE(Settle(s));
    auto* view = s->Show(nullptr);
    ASSERT_TRUE(view);
    auto text = [&](const char* name) {
        return view->transform()->FindDeep(name)->gameObject()->GetComponent<engine::Text>()->text;
    };
    EXPECT_EQ(text("Name"), "Tanks");
    EXPECT_EQ(text("Title"), "Roll out");
    EXPECT_EQ(text("PlayText"), "PLAY");
    auto* player =
        view->transform()->Find("GifPlay")->gameObject()->GetComponent<engine::GifPlay>();
    ASSERT_TRUE(player && player->loaded());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->frameCount(), 2);
    // Frame 0 lasts until 0.1 s and frame 1 until 0.2 s, so 0.15 s falls in the middle of the
    // second.
    h->StepSeconds(0.15f);
    EXPECT_EQ(player->currentFrame(), 1);

    view->transform()->Find("Play")->gameObject()->GetComponent<engine::Button>()->onClick();
    EXPECT_EQ(engine::Application::lastOpenedURL(), "https://store.example/tanks");
    EXPECT_TRUE(h->log().Contains("ClickMoreGame"));
}

TEST_F(MoreGame, WithoutPositiveWeightsTheFallbackIsAnEntryWhosePictureIsHere) {
    server.Route("/gif/ok.gif", {200, TinyGif(4)});
    Manifest(Entry("evil", "../evil.gif", "", 0) + "," + Entry("ok", "ok.gif", "", 0) + "," +
             Entry("missing", "gone.gif", "", 0));
    server.Route("/gif/gone.gif", {404, "no"});
    OrloMoreGame* s = OrloMoreGame::Instance();
    s->Fetch();
    // The 404 picture keeps the fetch from ever succeeding as a whole, so this waits only until
    // one entry can be shown.
    ASSERT_TRUE(h->WaitFor([&] { return s->CanShow(); }));
    // "missing" is still being retried; "evil" was never fetched.
    for (int i = 0; i < 20; ++i) {
        auto* view = s->Show(nullptr);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->mMoregameName, "ok");
        s->Hide();
        h->StepFrames(1);
    }
}

TEST_F(MoreGame, AnUnreadableManifestIsRetriedLikeAFailedFetch) {
    // The request succeeds with status 200 and only the parsing fails, which must lead to the same
    // state and the same 8 s retry as a server error.
    server.Route(kManifestPath, {200, "<html>captive portal</html>"});
    OrloMoreGame* s = OrloMoreGame::Instance();
    s->Fetch();
    ASSERT_TRUE(h->WaitFor([&] { return s->mCurrentState == MoreGameState::fetchfailed; }));
    EXPECT_EQ(s->mNextReloadTime, 16);
    EXPECT_TRUE(h->log().Contains("manifest cannot be read"));
    const int firstHits = server.Hits(kManifestPath);
    server.Route("/gif/ok.gif", {200, TinyGif(5)});
    Manifest(Entry("ok", "ok.gif", "", 1));
    h->StepSeconds(8.5f);
    ASSERT_TRUE(Settle(s));
    EXPECT_EQ(server.Hits(kManifestPath), firstHits + 1);
    EXPECT_TRUE(s->CanShow());
}

TEST_F(MoreGame, ACachedPicturePastTheSizeCapIsNotReadButFetchedAgain) {
    // One byte over the limit is the smallest size that must be refused. As the manifest carries
    // the digest of this very file, only the size check can cause the download.
    std::string huge(engine::kHttpPictureLimit + 1, 'x');
    std::filesystem::create_directories(Cache(""));
    std::ofstream(Cache("big.gif"), std::ios::binary) << huge;
    const std::string small = TinyGif(6);
    server.Route("/gif/big.gif", {200, small});
    Manifest(Entry("big", "big.gif", Md5Of(huge), 1));  // its digest would match
    OrloMoreGame* s = OrloMoreGame::Instance();
    s->Fetch();
    ASSERT_TRUE(Settle(s));
    EXPECT_EQ(server.Hits("/gif/big.gif"), 1);
    EXPECT_EQ(std::filesystem::file_size(Cache("big.gif")), small.size());
}

}  // namespace
