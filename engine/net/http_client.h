#pragma once
// HTTP GET on a worker thread. Only http and https are spoken (redirects included), TLS
// certificates are verified, every request has a connect and an overall timeout and a body
// cap. Results are delivered on the main thread through MainThread::Post.
#include <memory>
#include <string>

#include "engine/net/http_request.h"

namespace engine {

class HttpClient {
  public:
    HttpClient();
    // Cancels and joins like Shutdown().
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The engine's client; the engine shuts it down before it exits.
    static HttpClient& Instance();

    // Starts a GET. The callback (optional) runs on the main thread when the request ends
    // with anything but Cancelled. The client keeps the request alive until then.
    std::shared_ptr<HttpRequest> Get(const std::string& url, HttpOptions options = {},
                                     HttpRequest::Callback callback = {});

    // Cancels every request in flight (they end as Cancelled, without callbacks), joins the
    // worker. Later Get calls fail at once. Call on the main thread.
    void Shutdown();
    bool IsShutDown() const;
    // Requests started and not yet delivered.
    size_t InFlight() const;

  private:
    friend class HttpRequest;
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace engine
