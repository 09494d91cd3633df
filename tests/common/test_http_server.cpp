/*
 * A small HTTP server on the loopback interface that answers from a table of routes. One thread
 * accepts connections and starts a further thread for each, which reads a single request, counts
 * it, waits out the route's delay, replies and closes. The mutex guards the routes, hit counts and
 * thread list, which the test and these threads share. Waiting is done in short slices so that
 * stop_ or the lifetime's end takes effect quickly.
 */
#include "tests/common/test_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace engine::test {
namespace {

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

void SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would by default end the test process.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

}  // namespace

TestHttpServer::TestHttpServer(std::chrono::seconds lifetime)
    : deadline_(std::chrono::steady_clock::now() + lifetime) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0) throw std::runtime_error("test server: socket");
    const int on = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below.
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("test server: bind");
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, because the loop uses the listening socket set up above.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
    Stop();
}

void TestHttpServer::Route(const std::string& path, TestHttpAnswer answer) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(answer);
}

std::string TestHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int TestHttpServer::Hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

void TestHttpServer::Stop() {
    stop_ = true;
    // The acceptor is joined first, so no connection thread can be added after the list is taken.
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock but joined without it, since Serve needs the mutex to finish. A
        // second Stop, as from the destructor, finds nothing left to join or close.
        connections.swap(connections_);
    }
    for (auto& t : connections)
        t.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
}

void TestHttpServer::AcceptLoop() {
    while (!stop_ && std::chrono::steady_clock::now() < deadline_) {
        pollfd p{listenFd_, POLLIN, 0};
        // Waits at most 50 ms, then checks stop_ and the deadline again.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, fd] { Serve(fd); });
    }
    // Reaching the deadline also ends connections that are still reading or delaying.
    stop_ = true;
}

void TestHttpServer::Serve(int fd) {
    std::string request;
    char buffer[2048];
    // The whole text is searched each time because the blank line ending the headers may be split
    // across two reads. A body is not waited for.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 && !stop_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
    }
    std::string path = "/";
    const size_t sp1 = request.find(' ');
    const size_t sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so substr(4, 2) gives "/a". A query string
    // stays part of the path.
    if (sp2 != std::string::npos) path = request.substr(sp1 + 1, sp2 - sp1 - 1);

    TestHttpAnswer answer;
    {
        std::lock_guard lock(mutex_);
        // Counted before the delay and for unknown paths too, so a hit can show up before its
        // reply is sent.
        ++hits_[path];
        auto it = routes_.find(path);
        if (it != routes_.end()) {
            // Copied so that the delay and the sending run without the lock.
            answer = it->second;
        } else {
            answer.status = 404;
            answer.body = "not found";
        }
    }
    const auto until = std::chrono::steady_clock::now() + answer.delay;
    while (!stop_ && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!stop_) {
        std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " +
                           Reason(answer.status) + "\r\nConnection: close\r\n";
        for (auto& [k, v] : answer.headers)
            head += k + ": " + v + "\r\n";
        // Without a length, the client can only recognise the end of the body by the connection
        // closing.
        if (answer.announceLength) {
            head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
        }
        SendAll(fd, head + "\r\n" + answer.body);
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

}  // namespace engine::test
