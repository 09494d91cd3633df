/*
 * Runs HttpClient against a small local server that each test owns and fills with routes. Get
 * returns a shared request at once, and its outcome reaches the request through the main-thread
 * queue, so a test has to drain that queue before the request turns done. WaitDone drains while it
 * waits. WaitUntil does not, which lets a test act while an answer is still queued or the server
 * is still holding one back.
 */
#include "engine/net/http_client.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "tests/common/test_http_server.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using test::TestHttpAnswer;
using test::TestHttpServer;

// Drains the main-thread queue until the request is done; bounded so a fault fails, not hangs.
bool WaitDone(const HttpRequest& r) {
    // A steady clock keeps the 20 s bound unaffected by changes to the system time.
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!r.IsDone() && std::chrono::steady_clock::now() < until) {
        MainThread::Drain();
        std::this_thread::sleep_for(2ms);
    }
    // Asks once more instead of returning true, so running out of time is reported as false and
    // the caller's ASSERT fails.
    return r.IsDone();
}

// Polls without draining the main-thread queue, unlike WaitDone. The cancel test depends on that:
// it needs a finished answer to stay queued.
template <class Pred>
bool WaitUntil(Pred pred) {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!pred() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(2ms);
    }
    return pred();
}

// The server is declared before the client, so the client is destroyed first and its requests end
// while the server still exists.
class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetConsoleLevel(LogLevel::Error, false);
        // The test thread takes the main-thread role, since it is the one that drains the queue
        // and so runs the callbacks.
        MainThread::MarkCurrentAsMain();
        // Drops work left in the shared queue by an earlier test; otherwise the first drain here
        // would run it, and waiting for Pending() > 0 could end too soon.
        MainThread::Discard();
    }
    TestHttpServer server;
    HttpClient client;
};

// The callback runs inside the drain, exactly once, on the main thread, and sees a request that is
// already done.
TEST_F(HttpClientTest, DeliversBodyAndStatusOnTheMainThread) {
    server.Route("/manifest.json", {200, R"({"enable":true})"});
    int calls = 0;
    bool onMain = false;
    auto r = client.Get(server.Url("/manifest.json"), {}, [&](const HttpRequest& done) {
        ++calls;
        onMain = MainThread::IsMain();
        EXPECT_TRUE(done.IsDone());
    });
    // Nothing has drained the queue since Get, so the request is not done here however fast the
    // server answered.
    EXPECT_FALSE(r->IsDone());
    ASSERT_TRUE(WaitDone(*r));
    EXPECT_EQ(r->Result(), HttpResult::Ok);
    EXPECT_EQ(r->Status(), 200);
    EXPECT_EQ(r->Body(), R"({"enable":true})");
    EXPECT_TRUE(r->Error().empty());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(client.InFlight(), 0u);
}

// An HTTP error still counts as a finished exchange: the status is kept, the callback runs, and
// the log gets a warning naming the URL. This differs from the network errors of the next test.
TEST_F(HttpClientTest, NotFoundIsAnHttpErrorWithItsStatusAndCallsBack) {
    LogCapture log;
    int calls = 0;
    auto r = client.Get(server.Url("/missing.gif"), {}, [&](const HttpRequest&) { ++calls; });
    ASSERT_TRUE(WaitDone(*r));
    EXPECT_EQ(r->Result(), HttpResult::HttpError);
    EXPECT_EQ(r->Failure(), HttpFailure::Status);
    EXPECT_EQ(r->Status(), 404);
    EXPECT_NE(r->Error().find("404"), std::string::npos);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "/missing.gif"));
}

// Starts all the cases together on one client, then waits for them in turn, so one failure must
// not disturb its neighbours. The last two cases fix the edge of the size limit: with maxBytes
// 1000, a body of 1000 bytes is Ok and one of 1001 is TooLarge.
TEST_F(HttpClientTest, FailuresAreNetworkErrorsOfTheRightKind) {
    const std::string big(100 * 1024, 'x');
    // The 3000 ms delay is ten times the 300 ms timeout set below, so this case ends by timeout
    // and not by a late answer.
    server.Route("/slow", {200, "late", {}, 3000ms});
    server.Route("/big", {200, big});
    server.Route("/big-unannounced", {200, big, {}, 0ms, false});
    // The file scheme must be refused both as the target of a redirect, as here, and as the URL
    // first asked for; the case table has one of each.
    server.Route("/to-file", {302, "", {{"Location", "file:///etc/passwd"}}});
    server.Route("/exact", {200, std::string(1000, 'y'), {}, 0ms, false});
    server.Route("/one-over", {200, std::string(1001, 'y'), {}, 0ms, false});

    // A port nobody listens on: bind one, learn its number, close it.
    int closedPort = 0;
    {
        // The server goes away at the end of this block, leaving a port number that was valid a
        // moment ago but now has no listener.
        TestHttpServer gone;
        closedPort = gone.Port();
    }
    struct Case {
        std::string url;
        size_t maxBytes;
        HttpResult result;
        HttpFailure failure;
    };
    const Case cases[] = {
        {server.Url("/slow"), kHttpManifestLimit, HttpResult::NetworkError, HttpFailure::Timeout},
        {server.Url("/big"), kHttpManifestLimit, HttpResult::NetworkError, HttpFailure::TooLarge},
        {server.Url("/big-unannounced"), kHttpManifestLimit, HttpResult::NetworkError,
         HttpFailure::TooLarge},
        {server.Url("/to-file"), kHttpManifestLimit, HttpResult::NetworkError,
         HttpFailure::Refused},
        {"file:///etc/passwd", kHttpManifestLimit, HttpResult::NetworkError, HttpFailure::Refused},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", kHttpManifestLimit,
         HttpResult::NetworkError, HttpFailure::Connect},
        {server.Url("/exact"), 1000, HttpResult::Ok, HttpFailure::None},
        {server.Url("/one-over"), 1000, HttpResult::NetworkError, HttpFailure::TooLarge},
    };
    HttpOptions options;
    options.timeout = 300ms;
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (const Case& c : cases) {
        // Only the limit differs from case to case; the 300 ms timeout holds for all of them.
        options.maxBytes = c.maxBytes;
        requests.push_back(client.Get(c.url, options));
    }
    // Draining for one request also delivers the answers of the others, so later turns of this
    // loop often find theirs done already.
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        ASSERT_TRUE(WaitDone(*requests[i]));
        EXPECT_EQ(requests[i]->Result(), cases[i].result) << requests[i]->Error();
        EXPECT_EQ(requests[i]->Failure(), cases[i].failure) << requests[i]->Error();
        // A failed request gives no partial body, even when bytes had arrived before the limit was
        // passed, and it always has an error text.
        if (cases[i].result != HttpResult::Ok) {
            EXPECT_TRUE(requests[i]->Body().empty());
            EXPECT_FALSE(requests[i]->Error().empty());
        }
    }
}

// Two hops in a row, with both forms of Location: /hop answers with a full URL for /old, and /old
// with the bare path /new, which has to be resolved against the current host.
TEST_F(HttpClientTest, FollowsRedirectsToHttp) {
    server.Route("/old", {302, "", {{"Location", "/new"}}});
    server.Route("/hop", {301, "", {{"Location", server.Url("/old")}}});
    server.Route("/new", {200, "moved here"});
    auto r = client.Get(server.Url("/hop"));
    ASSERT_TRUE(WaitDone(*r));
    EXPECT_EQ(r->Result(), HttpResult::Ok) << r->Error();
    EXPECT_EQ(r->Body(), "moved here");
    EXPECT_EQ(server.Hits("/new"), 1);
}

// With filePath set, the body goes to disk and Body() stays empty. A file under the final name
// means a complete download: the 5000-byte body against a limit of 4000 and the 404 both leave
// nothing behind.
TEST_F(HttpClientTest, WritesTheBodyToAFileOnlyWhenComplete) {
    // The server's port makes the folder name differ between test processes running at the same
    // time.
    const auto dir =
        std::filesystem::temp_directory_path() / ("railshot_http_" + std::to_string(server.Port()));
    std::filesystem::create_directories(dir);
    server.Route("/a.gif", {200, "GIF89a-bytes"});
    server.Route("/huge.gif", {200, std::string(5000, 'z'), {}, 0ms, false});

    HttpOptions options;
    options.filePath = (dir / "a.gif").string();
    auto ok = client.Get(server.Url("/a.gif"), options);
    options.filePath = (dir / "huge.gif").string();
    // The limit stays at 4000 for the third request too, which does not matter there because it
    // ends with a 404.
    options.maxBytes = 4000;
    auto big = client.Get(server.Url("/huge.gif"), options);
    options.filePath = (dir / "none.gif").string();
    auto missing = client.Get(server.Url("/none.gif"), options);
    ASSERT_TRUE(WaitDone(*ok) && WaitDone(*big) && WaitDone(*missing));

    EXPECT_EQ(ok->Result(), HttpResult::Ok);
    EXPECT_TRUE(ok->Body().empty());
    std::ifstream in(dir / "a.gif", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "GIF89a-bytes");
    EXPECT_EQ(big->Failure(), HttpFailure::TooLarge);
    EXPECT_EQ(missing->Status(), 404);
    // Neither the final names of the failed downloads nor any .part file may remain, the .part of
    // the successful one included.
    for (const char* name : {"huge.gif", "none.gif", "a.gif.part", "huge.gif.part"}) {
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    }
    std::filesystem::remove_all(dir);
}

// Covers the gap between an answer arriving and its delivery. Cancel comes after the result was
// queued, so the queued work has to notice the cancellation when it runs, and must neither call
// back nor fill in the body.
TEST_F(HttpClientTest, CancelledRequestNeverCallsBackEvenWhenItsAnswerIsQueued) {
    server.Route("/quick", {200, "fast"});
    int calls = 0;
    auto r = client.Get(server.Url("/quick"), {}, [&](const HttpRequest&) { ++calls; });
    // Waits without draining, so the completion is known to be in the queue when Cancel is called.
    ASSERT_TRUE(WaitUntil([] { return MainThread::Pending() > 0; }));
    r->Cancel();
    MainThread::Drain();
    EXPECT_EQ(r->Result(), HttpResult::Cancelled);
    EXPECT_TRUE(r->Body().empty());
    EXPECT_EQ(calls, 0);
}

// Shutdown settles open requests by itself: they are done and Cancelled as soon as it returns,
// with no drain needed, and their callbacks do not run.
TEST_F(HttpClientTest, ShutdownCancelsRequestsInFlightAndRefusesNewOnes) {
    server.Route("/stuck", {200, "never", {}, 10000ms});
    int calls = 0;
    auto r = client.Get(server.Url("/stuck"), {}, [&](const HttpRequest&) { ++calls; });
    // Shutting down only after the server has seen the request makes sure it is truly in flight;
    // the 10 s delay keeps the answer from getting in first.
    ASSERT_TRUE(WaitUntil([&] { return server.Hits("/stuck") > 0; }));
    client.Shutdown();
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r->Result(), HttpResult::Cancelled);
    EXPECT_EQ(client.InFlight(), 0u);
    MainThread::Drain();
    EXPECT_EQ(calls, 0);

    // After Shutdown, Get still returns a request object, already done and Cancelled, so callers
    // need no null check, but their callback is not called.
    auto late = client.Get(server.Url("/stuck"), {}, [&](const HttpRequest&) { ++calls; });
    EXPECT_TRUE(late->IsDone());
    EXPECT_EQ(late->Result(), HttpResult::Cancelled);
    client.Shutdown();  // twice is harmless
    MainThread::Drain();
    EXPECT_EQ(calls, 0);
}

// The request is shared and outlives its client. The client's destructor must leave it Cancelled,
// and the drain afterwards shows that nothing still queued changes that result.
TEST_F(HttpClientTest, DestroyingTheClientEndsItsRequests) {
    server.Route("/stuck", {200, "never", {}, 10000ms});
    std::shared_ptr<HttpRequest> r;
    {
        HttpClient local;
        r = local.Get(server.Url("/stuck"));
        ASSERT_TRUE(WaitUntil([&] { return server.Hits("/stuck") > 0; }));
    }
    EXPECT_EQ(r->Result(), HttpResult::Cancelled);
    MainThread::Drain();
    EXPECT_EQ(r->Result(), HttpResult::Cancelled);
}

}  // namespace
}  // namespace engine
