/*
 * Runs the line bridge against a peer played by the test over a local stream socket. Queries block
 * the calling thread until a reply or the timeout, so tests that answer them run the peer on a
 * second thread. Callbacks arrive through the bridge's own reader thread but reach the target only
 * when frames are stepped. The tests cover replies, defaults, broken input, a lost peer and
 * connecting by path.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/platform/line_bridge.h"
#include "engine/testing/harness.h"
#include "tests/engine/platform/callback_target.h"

using engine::BridgeResult;
using engine::BridgeValue;
using engine::LineBridge;
using engine::NativeBridge;
using nlohmann::json;
using platformtest::CallbackTarget;

namespace {

// The test plays the peer on the other end of a socket pair.
class Peer {
  public:
    explicit Peer(int fd) : fd_(fd) {}
    ~Peer() { Close(); }
    // May run twice, once from a test and again from the destructor; setting fd_ to -1 keeps the
    // second run from closing a descriptor number that has since been reused.
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    void Send(const std::string& raw) {
        // With MSG_NOSIGNAL a write to a closed socket returns an error instead of raising
        // SIGPIPE, which would end the whole test process.
        ASSERT_EQ(::send(fd_, raw.data(), raw.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(raw.size()));
    }
    // The next line the game wrote.
    json ReadLine() {
        // A stream keeps no message borders: one recv may bring half a line or several. Bytes
        // after the first newline stay in buffer_ for the next call.
        for (;;) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return json::parse(line);
            }
            char chunk[1024];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            // End of stream or an error yields a null JSON value, and any unfinished line is left
            // in the buffer.
            if (n <= 0) return json();
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

  private:
    int fd_;
    std::string buffer_;
};

class LineBridgeTest : public ::testing::Test {
  protected:
    LineBridgeTest() {
        h.NewScene();
        // Callbacks find their receiver by object name, so the object must carry exactly this one.
        target = engine::GameObject::Create(std::string(NativeBridge::kCallbackObject))
                     ->AddComponent<CallbackTarget>();
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        LineBridge::Options options;
        // The short timeout bounds the wait for the query left unanswered on purpose, and 256
        // bytes makes the 400-character line below too long.
        options.replyTimeoutSeconds = 0.3f;
        options.maxLineBytes = 256;
        // The bridge takes one end of the pair and the peer the other; each end is closed by its
        // holder.
        bridge = LineBridge::Adopt(fds[0], options);
        peer = std::make_unique<Peer>(fds[1]);
    }
    // Steps frames until `n` callbacks arrived (the reader thread runs on its own).
    bool WaitForCallbacks(size_t n) {
        // Delivery happens inside StepFrames, so sleeping alone would never fill the list. Gives
        // up after 2000 rounds of at least 1 ms each.
        for (int i = 0; i < 2000 && target->received.size() < n; ++i) {
            h.StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return target->received.size() >= n;
    }
    // Members are destroyed in reverse order: the peer closes its end, then the fixture lets go of
    // the bridge, and the harness goes last.
    engine::testing::Harness h;
    CallbackTarget* target = nullptr;
    std::shared_ptr<LineBridge> bridge;
    std::unique_ptr<Peer> peer;
};

TEST_F(LineBridgeTest, QueriesWaitForTheirReplyAndCallsDoNot) {
    // Must be a separate thread: the query below blocks this one until the reply has been sent.
    std::thread answer([&] {
        json call = peer->ReadLine();
        EXPECT_EQ(call["call"], "IsIncentivizedAdAvailableForTag");
        EXPECT_EQ(call["result"], "bool");
        EXPECT_EQ(call["args"], json::parse(R"([{"text":""}])"));
        peer->Send("{\"reply\":" + call["id"].dump() + ",\"value\":true}\n");
        call = peer->ReadLine();
        EXPECT_EQ(call["call"], "ShowIncentivizedAdForTag");
        EXPECT_EQ(call["result"], "none");
    });
    EXPECT_TRUE(bridge->Call<bool>("IsIncentivizedAdAvailableForTag", ""));
    // The peer sends no reply to this call, yet it returns; the join then shows that the line did
    // arrive.
    bridge->Call("ShowIncentivizedAdForTag", "");
    answer.join();
}

TEST_F(LineBridgeTest, UnansweredOrMistypedQueriesGetTheirDefault) {
    std::thread answer([&] {
        peer->ReadLine();  // left unanswered
        json call = peer->ReadLine();
        // Echoing the id ties this reply to the second query, not to the first one, which has
        // already timed out.
        peer->Send("{\"reply\":" + call["id"].dump() + ",\"value\":\"yes\"}\n");
        call = peer->ReadLine();
        peer->Send("{\"reply\":" + call["id"].dump() + ",\"value\":\"vivo\"}\n");
    });
    // The first query gets false by timeout, the second because "yes" is text where a bool was
    // asked. The third shows that neither upsets later replies.
    EXPECT_FALSE(bridge->Call<bool>("IsInterstitialAdAvailableForTag", "Interstitial"));
    EXPECT_FALSE(bridge->Call<bool>("IsInterstitialAdAvailableForTag", "Interstitial"));
    EXPECT_EQ(bridge->Call<std::string>("GetChannel"), "vivo");
    answer.join();
    EXPECT_TRUE(h.log().Contains("no answer to IsInterstitialAdAvailableForTag"));
    EXPECT_TRUE(bridge->connected());
}

TEST_F(LineBridgeTest, GarbageIsDroppedAndCallbacksKeepTheirOrder) {
    peer->Send("not json\n");
    peer->Send(R"({"callback":"callback_didHideAdWithTag","arg":"late"})"
               "\n");
    peer->Send("{\"callback\":42}\n[1,2,3]\n\n");
    peer->Send(std::string(400, 'x') + "\n");  // too long
    peer->Send(R"({"reply":99,"value":true})"
               "\n");  // nobody asked
    peer->Send(R"({"callback":"callback_didShowAdWithTag","arg":"early"})"
               "\r\n");
    // One message in two writes; the reader has to join them before parsing.
    peer->Send(R"({"callback":"callback_didCompleteAdWithTag",)");
    peer->Send(R"("arg":"split across writes"})"
               "\n");
    ASSERT_TRUE(WaitForCallbacks(3));
    EXPECT_EQ(target->received, (std::vector<std::string>{"hide:late", "show:early",
                                                          "complete:split across writes"}));
    // The four are the non-JSON text, the numeric callback name, the array and the overlong line.
    // The empty line and the reply nobody asked for do not count.
    EXPECT_EQ(bridge->malformedLines(), 4);
    EXPECT_TRUE(bridge->connected());
}

TEST_F(LineBridgeTest, ALostPeerMakesQueriesFalseAndNothingElseBreaks) {
    peer->Send(R"({"callback":"callback_didShowAdWithTag","arg":"a"})"
               "\n");
    peer->Close();
    // The reader thread notices the closed socket in its own time, so this polls without stepping
    // frames; the callback sent before the loss stays queued meanwhile.
    for (int i = 0; i < 2000 && bridge->connected(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(bridge->connected());
    EXPECT_FALSE(bridge->Call<bool>("IsIncentivizedAdAvailableForTag", ""));
    EXPECT_EQ(bridge->Call<std::string>("GetUDID"), "");
    bridge->Call("ShowBanner", false, "Banner");
    EXPECT_FALSE(bridge->FindClass(NativeBridge::kActivityClass));
    ASSERT_TRUE(WaitForCallbacks(1));  // what arrived before the loss still counts
    EXPECT_EQ(target->received, (std::vector<std::string>{"show:a"}));
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Warning, "peer lost"));
}

TEST(LineBridgeConnect, ConnectsToALocalSocketAndReportsBadPaths) {
    engine::testing::Harness h;
    // 200 characters do not fit into sun_path, which holds 108 bytes on Linux.
    EXPECT_EQ(LineBridge::Connect(std::string(200, 'p')), nullptr);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "not a usable socket path"));
    const std::string path = (h.dataDir() / "peer.sock").string();
    EXPECT_EQ(LineBridge::Connect(path), nullptr);  // nobody listens yet

    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Once listen has returned, a connection can wait in the backlog, so Connect below may run
    // before the peer thread reaches accept.
    ASSERT_EQ(::listen(listener, 1), 0);
    std::thread peer([&] {
        const int fd = ::accept(listener, nullptr, nullptr);
        Peer p(fd);
        // FindClass also waits for a reply carrying its id, hence the peer on its own thread.
        json find = p.ReadLine();
        EXPECT_EQ(find["find"], "com.orlogame.AppActivity");
        p.Send("{\"reply\":" + find["id"].dump() + ",\"value\":true}\n");
    });
    auto bridge = LineBridge::Connect(path);
    ASSERT_NE(bridge, nullptr);
    EXPECT_TRUE(bridge->FindClass(NativeBridge::kActivityClass));
    peer.join();
    ::close(listener);
}

}  // namespace
