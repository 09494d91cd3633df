#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests: fixed answers per path, one thread per
// connection, every connection closed after one answer. It stops when destroyed, or by
// itself after its lifetime so a stuck test cannot keep it running.
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine::test {

struct TestHttpAnswer {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Waits before answering (sliced, so Stop() is never held up).
    std::chrono::milliseconds delay{0};
    // false: no Content-Length, the body ends when the connection closes.
    bool announceLength = true;
};

class TestHttpServer {
  public:
    explicit TestHttpServer(std::chrono::seconds lifetime = std::chrono::seconds(60));
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // Unknown paths answer 404.
    void Route(const std::string& path, TestHttpAnswer answer);
    std::string Url(const std::string& path) const;
    int Port() const { return port_; }
    int Hits(const std::string& path) const;
    void Stop();

  private:
    void AcceptLoop();
    void Serve(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, TestHttpAnswer> routes_;
    std::map<std::string, int> hits_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace engine::test
