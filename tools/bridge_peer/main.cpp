// An example native side for the game's bridge: listens on a local socket, prints every
// call the game makes, answers the queries and plays full-screen ads back as callbacks.
//
//   bridge_peer /tmp/railshot.sock &
//   railshot --platform=phone --bridge=/tmp/railshot.sock --headless --seconds 5
//
// The wire is one JSON object per line each way (engine/platform/bridge_protocol.h):
//   game: {"id":3,"class":"com.orlogame.UBridge","call":"IsIncentivizedAdAvailableForTag",
//          "args":[{"text":""}],"result":"bool"}
//   peer: {"reply":3,"value":true}
//   peer: {"callback":"callback_didShowAdWithTag","arg":""}
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Filled in by main from the command line and only read after that.
struct Options {
    std::string socketPath;
    bool adsReady = true;    // answer for the availability queries
    bool reward = true;      // rewarded ads earn their reward
    bool garbage = false;    // also send malformed lines, to show the game drops them
    bool keepGoing = false;  // accept another game after one leaves
};

// MSG_NOSIGNAL makes a write to a game that has gone return an error; without it SIGPIPE would end
// the whole program. The departure itself is noticed by the next recv in Serve.
bool Send(int fd, const std::string& line) {
    const std::string out = line + "\n";
    return ::send(fd, out.data(), out.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(out.size());
}

void Callback(int fd, const std::string& method, const std::string& arg) {
    Send(fd, json{{"callback", method}, {"arg", arg}}.dump());
    std::cout << "  -> " << method << "(" << arg << ")\n";
}

// Each argument is an object whose key is the kind and whose value is the argument, so
// [{"text":"a"}] prints as "a" in quotes. Kinds other than text are printed as their JSON.
std::string ArgsText(const json& args) {
    std::string text;
    for (const auto& a : args) {
        if (!text.empty()) text += ", ";
        if (!a.is_object() || a.empty()) continue;
        const auto first = a.begin();
        const std::string& kind = first.key();
        const json& v = first.value();
        // GCC 12 sees an overlap in string's operator+ on a temporary that cannot be
        // (its bug 105329): silenced for this statement only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
        // Null is tested before the kind, because get<std::string>() throws on a null value.
        text += v.is_null()      ? "null"
                : kind == "text" ? "\"" + v.get<std::string>() + "\""
                                 : v.dump();
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    }
    return text;
}

// The search for "Available" comes first and matches anywhere in the name, so every such query
// follows --no-ads without being listed here. A query that is not recognised gets false.
json Answer(const std::string& method, const Options& o) {
    if (method.find("Available") != std::string::npos) return o.adsReady;
    if (method == "GetChannel") return "android_googleplay";
    if (method == "GetUDID") return "bridge-peer-udid";
    if (method == "GetAndroidSDKVersion") return 30;
    return false;  // IsLeaderboardSupported, IsNeedShow...
}

// The game sees shown, then for a rewarded ad completed or failed, then hidden. This runs inside
// Serve's loop, so calls sent during the pause wait in the socket until the ad is over.
void PlayAd(int fd, const std::string& method, const std::string& tag, const Options& o) {
    using namespace std::chrono_literals;
    if (o.garbage) Send(fd, "this is not json");
    Callback(fd, "callback_didShowAdWithTag", tag);
    std::this_thread::sleep_for(300ms);
    // Other ads have no outcome to report and go straight from shown to hidden.
    if (method == "ShowIncentivizedAdForTag")
        Callback(fd,
                 o.reward ? "callback_didCompleteAdWithTag" : "callback_didFailToCompleteAdWithTag",
                 tag);
    // Unlike the first bad line this one parses as JSON, but its callback is a number, so it
    // exercises a later check in the reader.
    if (o.garbage) Send(fd, R"({"callback":42})");
    Callback(fd, "callback_didHideAdWithTag", tag);
}

// A stream socket keeps no message borders: one recv may bring half a line or several. The buffer
// holds what is left after the last newline until the rest arrives.
void Serve(int fd, const Options& o) {
    std::string buffer;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        // Zero means the game closed its end and a negative value is an error; both end the
        // session, and an unfinished line is dropped.
        if (n <= 0) return;
        buffer.append(chunk, static_cast<size_t>(n));
        for (size_t nl; (nl = buffer.find('\n')) != std::string::npos;) {
            const std::string line = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            // With exceptions turned off, a line that is not JSON comes back as a discarded value,
            // so one bad line cannot stop the peer. JSON that is not an object has no "id" and is
            // turned away by the same test.
            const json call = json::parse(line, nullptr, false);
            if (call.is_discarded() || !call.contains("id")) {
                std::cout << "?? " << line << "\n";
                continue;
            }
            // Lookups carry "find" where calls carry "call", so they are answered first; every one
            // is told true.
            if (call.contains("find")) {
                std::cout << "find " << call["find"].get<std::string>() << "\n";
                Send(fd, json{{"reply", call["id"]}, {"value", true}}.dump());
                continue;
            }
            const std::string method = call.value("call", "");
            std::cout << "call " << method << "(" << ArgsText(call.value("args", json::array()))
                      << ")";
            // A call whose result is "none" or left out gets no reply, since nothing on the other
            // side would match it.
            if (call.value("result", "none") != "none") {
                const json value = Answer(method, o);
                std::cout << " = " << value.dump();
                Send(fd, json{{"reply", call["id"]}, {"value", value}}.dump());
            }
            std::cout << "\n";
            // The ad starts after any reply has been sent, so the game has its answer before the
            // first callback.
            if (method == "ShowInterstitialAdForTag" ||
                method == "ShowStaticInterstitialAdForTag" ||
                method == "ShowIncentivizedAdForTag") {
                const auto& args = call["args"];
                const json& tag = args.empty() ? json() : args[0].begin().value();
                PlayAd(fd, method, tag.is_string() ? tag.get<std::string>() : "", o);
            }
            // A newline alone does not flush when the output goes to a file or a pipe.
            std::cout.flush();
        }
    }
}

// Returns the exit status, so that main can leave with it directly.
int Usage() {
    std::cerr << "usage: bridge_peer SOCKET [--no-ads] [--no-reward] [--garbage] [--keep]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--no-ads")
            o.adsReady = false;
        else if (a == "--no-reward")
            o.reward = false;
        else if (a == "--garbage")
            o.garbage = true;
        else if (a == "--keep")
            o.keepGoing = true;
        else if (!a.empty() && a[0] != '-' && o.socketPath.empty())
            o.socketPath = a;
        else
            return Usage();
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the closing zero, so a path that fills it exactly is refused. On
    // Linux the array is 108 bytes and the longest path is 107.
    if (o.socketPath.empty() || o.socketPath.size() >= sizeof(address.sun_path)) return Usage();
    std::memcpy(address.sun_path, o.socketPath.c_str(), o.socketPath.size() + 1);
    // The unlink that follows clears a socket file left by an earlier run; bind fails when the
    // path already exists.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ::unlink(o.socketPath.c_str());
    if (listener < 0 ||
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 1) != 0) {
        std::cerr << "bridge_peer: cannot listen on " << o.socketPath << ": "
                  << std::strerror(errno) << "\n";
        return 1;
    }
    // The flush lets a script wait for this line before it starts the game.
    std::cout << "bridge_peer: listening on " << o.socketPath << std::endl;
    // Games are served one at a time, and a second one waits in the listen queue until Serve
    // returns. Without --keep the peer ends after the first.
    do {
        const int fd = ::accept(listener, nullptr, nullptr);
        // A failed accept ends the loop even with --keep, and the socket file is still removed
        // below.
        if (fd < 0) break;
        std::cout << "bridge_peer: game connected" << std::endl;
        Serve(fd, o);
        ::close(fd);
        std::cout << "bridge_peer: game left" << std::endl;
    } while (o.keepGoing);
    ::close(listener);
    ::unlink(o.socketPath.c_str());
    return 0;
}
