#pragma once
// A native bridge played by another process over a local stream socket, one JSON
// object per line each way (engine/platform/bridge_protocol.h). A reader thread takes
// the peer's lines: replies wake the waiting call, callbacks are queued for the main
// thread, malformed lines are logged and dropped. When the peer goes, the bridge
// answers every query with its default and drops calls; nothing else changes.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/platform/native_bridge.h"

namespace engine {

class LineBridge : public NativeBridge {
  public:
    struct Options {
        float replyTimeoutSeconds = 2.0f;  // a query unanswered this long gets its default
        size_t maxLineBytes = 64 * 1024;   // longer lines from the peer are dropped
    };

    // Connects to a peer listening on the local socket `socketPath`; none (logged) when
    // it cannot.
    static std::shared_ptr<LineBridge> Connect(const std::string& socketPath, Options options);
    static std::shared_ptr<LineBridge> Connect(const std::string& socketPath) {
        return Connect(socketPath, Options{});
    }
    // Takes over a connected stream socket (one end of a socketpair, say).
    static std::shared_ptr<LineBridge> Adopt(int socketFd, Options options);
    static std::shared_ptr<LineBridge> Adopt(int socketFd) { return Adopt(socketFd, Options{}); }

    ~LineBridge() override;

    bool connected() const override { return connected_.load(); }
    bool FindClass(std::string_view className) override;
    BridgeValue CallStatic(std::string_view className, std::string_view method,
                           const BridgeArgs& args, BridgeResult result) override;

    // Lines from the peer that were dropped as malformed so far.
    int malformedLines() const { return malformed_.load(); }

    LineBridge(int fd, Options options);  // use Connect or Adopt

  private:
    void ReadLoop();
    void HandleLine(std::string_view line);
    void Lose(const std::string& why);
    bool WriteLine(const std::string& line);
    // Sends a line and waits for its reply; none when there is none in time.
    std::optional<nlohmann::json> Ask(int64_t id, const std::string& line, std::string_view what);

    Options options_;
    int fd_ = -1;
    int wake_[2] = {-1, -1};
    std::atomic<bool> connected_{false};
    std::atomic<int> malformed_{0};
    std::atomic<int64_t> nextId_{0};
    std::mutex writeMutex_;
    std::mutex replyMutex_;
    std::condition_variable replyReady_;
    std::map<int64_t, nlohmann::json> replies_;
    std::map<int64_t, bool> waiting_;
    std::thread reader_;
};

}  // namespace engine
