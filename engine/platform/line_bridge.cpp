/*
 * Carries calls to a peer process over a stream socket: any thread may write a line, and one
 * reader thread takes in what comes back. A query gets a fresh id, registers it, sends its line
 * and sleeps until the reader stores a reply under that id, the timeout passes or the connection
 * is lost. replyMutex_ guards the two reply maps, writeMutex_ the sending side, and connected_ is
 * the flag that both sides watch.
 */
#include "engine/platform/line_bridge.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/bridge_protocol.h"

namespace engine {

namespace {
std::string Shorten(std::string_view line) {
    constexpr size_t kShown = 120;
    return line.size() <= kShown ? std::string(line) : std::string(line.substr(0, kShown)) + "...";
}
}  // namespace

std::shared_ptr<LineBridge> LineBridge::Connect(const std::string& socketPath, Options options) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() >= sizeof(address.sun_path)) {
        Log::Error("bridge: \"{}\" is not a usable socket path (1..{} bytes)", socketPath,
                   sizeof(address.sun_path) - 1);
        return nullptr;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        Log::Error("bridge: cannot make a socket: {}", std::strerror(errno));
        return nullptr;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        // errno is read before close, which may overwrite it.
        Log::Error("bridge: cannot connect to {}: {}", socketPath, std::strerror(errno));
        ::close(fd);
        return nullptr;
    }
    Log::Info("bridge: connected to {}", socketPath);
    return Adopt(fd, options);
}

std::shared_ptr<LineBridge> LineBridge::Adopt(int socketFd, Options options) {
    if (socketFd < 0) return nullptr;
    return std::make_shared<LineBridge>(socketFd, options);
}

LineBridge::LineBridge(int fd, Options options) : options_(options), fd_(fd) {
    if (::pipe2(wake_, O_CLOEXEC) != 0) {
        Log::Error("bridge: cannot make a wake-up pipe: {}", std::strerror(errno));
        wake_[0] = wake_[1] = -1;
    }
    // Set before the thread starts, because ReadLoop runs only while this is true and would
    // otherwise end at once.
    connected_ = true;
    reader_ = std::thread([this] { ReadLoop(); });
}

// The reader must have ended before the descriptors are closed, or it could poll a number already
// given to another file. A byte in the pipe wakes it; without a pipe, shutting the socket down
// does.
LineBridge::~LineBridge() {
    if (wake_[1] >= 0) {
        const char stop = 1;
        [[maybe_unused]] const auto n = ::write(wake_[1], &stop, 1);
    } else if (fd_ >= 0) {
        ::shutdown(fd_, SHUT_RDWR);
    }
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) ::close(fd_);
    for (int w : wake_)
        if (w >= 0) ::close(w);
}

// Reached from the reader and from writers; the exchange lets only the first of them log. Taking
// replyMutex_ to notify means a waiter that has just seen connected_ as true cannot miss the
// signal. The caller must not hold that mutex.
void LineBridge::Lose(const std::string& why) {
    if (connected_.exchange(false))
        Log::Warning("bridge: peer lost ({}); native calls now answer defaults", why);
    std::lock_guard lock(replyMutex_);
    replyReady_.notify_all();
}

void LineBridge::ReadLoop() {
    std::string buffer;
    bool overlong = false;  // dropping the rest of a line that grew too long
    char chunk[4096];
    while (connected_) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int ready = ::poll(fds, wake_[0] >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            Lose(std::strerror(errno));
            return;
        }
        // Checked before the socket and left without Lose, so a normal shutdown logs no lost peer.
        if (wake_[0] >= 0 && (fds[1].revents & POLLIN)) return;  // shutting down
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n == 0) {
            Lose("it closed the connection");
            return;
        }
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            Lose(std::strerror(errno));
            return;
        }
        // A chunk may end mid-line or hold several lines, so the unfinished part stays in buffer
        // for the next recv. With a limit of 4, "abcd" still passes, while the fifth byte of
        // "abcdef" counts one malformed line and the rest is skipped up to the newline.
        for (ssize_t i = 0; i < n; ++i) {
            const char c = chunk[i];
            if (c == '\n') {
                if (!overlong) HandleLine(buffer);
                buffer.clear();
                overlong = false;
            } else if (!overlong) {
                buffer.push_back(c);
                if (buffer.size() > options_.maxLineBytes) {
                    ++malformed_;
                    Log::Warning("bridge: dropped a line longer than {} bytes",
                                 options_.maxLineBytes);
                    buffer.clear();
                    overlong = true;
                }
            }
        }
    }
}

void LineBridge::HandleLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) return;
    const bridge_protocol::PeerLine parsed = bridge_protocol::ParsePeerLine(line);
    if (const auto* bad = std::get_if<bridge_protocol::Malformed>(&parsed)) {
        ++malformed_;
        Log::Warning("bridge: dropped a malformed line ({}): {}", bad->reason, Shorten(line));
        return;
    }
    if (const auto* reply = std::get_if<bridge_protocol::Reply>(&parsed)) {
        std::lock_guard lock(replyMutex_);
        // A reply that comes after its query timed out would otherwise stay in replies_, since
        // nobody is left to erase it.
        if (!waiting_.count(reply->id)) {
            Log::Warning("bridge: dropped a reply nobody waits for (id {})", reply->id);
            return;
        }
        replies_[reply->id] = reply->value;
        replyReady_.notify_all();
        return;
    }
    const auto& callback = std::get<bridge_protocol::Callback>(parsed);
    PostCallback(callback.method, callback.argument);
}

// The lock spans the whole loop, because send may take only part of the line and another thread's
// bytes must not land in between. MSG_NOSIGNAL turns a closed peer into an error return instead of
// a SIGPIPE. Lose takes replyMutex_, so never call this with that mutex held.
bool LineBridge::WriteLine(const std::string& line) {
    if (!connected_) return false;
    std::lock_guard lock(writeMutex_);
    const std::string out = line + "\n";
    size_t sent = 0;
    while (sent < out.size()) {
        const ssize_t n = ::send(fd_, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            Lose(std::strerror(errno));
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

std::optional<nlohmann::json> LineBridge::Ask(int64_t id, const std::string& line,
                                              std::string_view what) {
    {
        // Registered before sending, as the reply may arrive before WriteLine returns and
        // HandleLine drops ids it does not know.
        std::lock_guard lock(replyMutex_);
        waiting_[id] = true;
    }
    std::optional<nlohmann::json> answer;
    if (WriteLine(line)) {
        std::unique_lock lock(replyMutex_);
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration<float>(options_.replyTimeoutSeconds);
        replyReady_.wait_until(lock, deadline, [&] { return replies_.count(id) || !connected_; });
        if (auto it = replies_.find(id); it != replies_.end()) {
            answer = std::move(it->second);
            replies_.erase(it);
        } else if (connected_) {
            Log::Warning("bridge: no answer to {} within {} s", what, options_.replyTimeoutSeconds);
        }
    }
    // Removes the id from both maps under one lock, which also discards a reply that slipped in
    // after the wait gave up.
    std::lock_guard lock(replyMutex_);
    waiting_.erase(id);
    replies_.erase(id);
    return answer;
}

bool LineBridge::FindClass(std::string_view className) {
    if (!connected_) return false;
    const int64_t id = ++nextId_;
    const auto answer = Ask(id, bridge_protocol::EncodeFindClass(id, className), className);
    // A missing reply and one that is not a boolean both count as not found.
    return answer && answer->is_boolean() && answer->get<bool>();
}

BridgeValue LineBridge::CallStatic(std::string_view className, std::string_view method,
                                   const BridgeArgs& args, BridgeResult result) {
    if (!connected_) return DefaultBridgeValue(result);
    const int64_t id = ++nextId_;
    const std::string line = bridge_protocol::EncodeCall(id, className, method, args, result);
    // Nothing waits for a call without a result: its id is never registered, so a reply to it
    // would be logged and dropped.
    if (result == BridgeResult::None) {
        WriteLine(line);
        return {};
    }
    const auto answer = Ask(id, line, method);
    if (!answer) return DefaultBridgeValue(result);
    if (auto value = bridge_protocol::ReplyValue(*answer, result)) return *value;
    Log::Warning("bridge: {} answered {} where a {} was expected", method, Shorten(answer->dump()),
                 BridgeResultName(result));
    return DefaultBridgeValue(result);
}

}  // namespace engine
