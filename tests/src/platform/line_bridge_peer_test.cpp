// The platform object against a line-protocol peer that misbehaves: garbage lines,
// callbacks out of order, a peer that leaves in the middle of an ad.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "engine/platform/line_bridge.h"
#include "tests/src/platform/platform_fixture.h"

using nlohmann::json;

namespace {

// Joins the platform object to a real socket pair: the line bridge holds one end, and a thread
// started by Serve plays the native side on the other. Answers therefore arrive in real time,
// while the game advances only when frames are stepped.
class UnrulyPeer : public ::testing::Test, public platformtest::PlatformFixture {
  protected:
    UnrulyPeer() {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        engine::LineBridge::Options o;
        // Bounds how long a query can wait for a peer that does not answer.
        o.replyTimeoutSeconds = 1.0f;
        bridge_ = engine::LineBridge::Adopt(fds[0], o);
        engine::NativeBridge::Install(bridge_);
        peerFd_ = fds[1];
    }
    ~UnrulyPeer() override {
        // The order matters: the shutdown ends a blocked recv, the join waits for the thread, and
        // only then is the descriptor closed, so the thread cannot use a closed one. A test
        // without Serve has no thread to join.
        if (peerFd_ >= 0) ::shutdown(peerFd_, SHUT_RDWR);  // wakes the peer's read
        if (peer_.joinable()) peer_.join();
        if (peerFd_ >= 0) ::close(peerFd_);
    }
    // The peer answers every query true and, when an ad is shown, sends `lines` as they are.
    void Serve(std::vector<std::string> lines, bool leaveAfter = false) {
        // The lines are captured by copy because the thread goes on after Serve has returned.
        peer_ = std::thread([this, lines, leaveAfter] {
            std::string buffer;
            char chunk[2048];
            for (;;) {
                const ssize_t n = ::recv(peerFd_, chunk, sizeof chunk, 0);
                if (n <= 0) return;
                buffer.append(chunk, static_cast<size_t>(n));
                // A stream socket keeps no message boundaries: one recv may bring half a line or
                // several. Whatever follows the last newline stays in the buffer for the next
                // round.
                for (size_t nl; (nl = buffer.find('\n')) != std::string::npos;) {
                    const json call = json::parse(buffer.substr(0, nl));
                    buffer.erase(0, nl + 1);
                    // A call whose result is "none" expects no reply; the others are answered
                    // under their own id, which ties the reply to the query.
                    if (call.value("result", "none") != "none")
                        Write("{\"reply\":" + call["id"].dump() + ",\"value\":true}");
                    if (call.value("call", "") == "ShowIncentivizedAdForTag") {
                        for (const auto& l : lines)
                            Write(l);
                        if (leaveAfter) {
                            ::shutdown(peerFd_, SHUT_RDWR);
                            return;
                        }
                    }
                }
            }
        });
    }
    void Write(const std::string& line) {
        const std::string out = line + "\n";
        // MSG_NOSIGNAL keeps a write to a closed connection from ending the process with SIGPIPE.
        [[maybe_unused]] auto n = ::send(peerFd_, out.data(), out.size(), MSG_NOSIGNAL);
    }
    // Steps at most 3000 frames and sleeps 1 ms after each, which gives the peer's thread real
    // time to act. The condition is tested once more at the end, so a timeout returns false.
    bool StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i) {
            h.StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    static std::string Callback(const char* method, const char* arg = "") {
        return json{{"callback", method}, {"arg", arg}}.dump();
    }

    std::shared_ptr<engine::LineBridge> bridge_;
    int peerFd_ = -1;
    std::thread peer_;
};

TEST_F(UnrulyPeer, GarbageAndReorderedCallbacksStillCompleteOnceAndThaw) {
    // Three lines are malformed: "garbage", the callback that is a number, and "[]". The first
    // hide comes before any show and must not end the request, and the second show must not take
    // back the reward already completed.
    Serve({"garbage", Callback("callback_didHideAdWithTag"), "{\"callback\":7}",
           Callback("callback_didShowAdWithTag"), Callback("callback_didCompleteAdWithTag"),
           Callback("callback_didShowAdWithTag"), Callback("callback_didHideAdWithTag"), "[]"});
    engine::Time::SetTimeScale(0.5f);
    int calls = 0;
    bool rewarded = false;
    ASSERT_TRUE(app->IsIncentivizedAdAvailable());
    app->ShowIncentivizedAd([&](bool r) {
        ++calls;
        rewarded = r;
    });
    // The last malformed line follows the final hide, so waiting for a count of 3 makes sure the
    // whole script has been read.
    ASSERT_TRUE(StepUntil(
        [&] { return bridge_->malformedLines() == 3 && !app->adShowing() && calls == 1; }));
    // Time enough for a second completion to show itself.
    h.StepSeconds(5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(rewarded);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(engine::AudioSystem::Instance().volume(), 1.0f);
}

TEST_F(UnrulyPeer, APeerThatLeavesMidAdLeavesQueriesFalseAndTheGameRunning) {
    // The ad is shown and then the connection ends, so neither an outcome nor a hide ever arrives.
    Serve({Callback("callback_didShowAdWithTag")}, true);
    int calls = 0;
    app->ShowIncentivizedAd([&](bool) { ++calls; });
    ASSERT_TRUE(StepUntil([&] { return !bridge_->connected(); }));
    // The peer answered true to everything while it was there, so these values come from the lost
    // connection.
    EXPECT_FALSE(app->IsIncentivizedAdAvailable());
    EXPECT_FALSE(app->IsInterstitialAdAvailable());
    EXPECT_EQ(app->channel(), game::OrloApplication::Channel::unknown);
    h.StepFrames(10);  // frozen by the lost ad, but running
    // Without a hide the ad still counts as showing and its request stays open.
    EXPECT_TRUE(app->adShowing());
    EXPECT_EQ(calls, 0);
    int interstitial = 0;
    app->ShowInterstitialAd([&] { ++interstitial; });  // none available: completes at once
    EXPECT_EQ(interstitial, 1);
}

}  // namespace
