#pragma once
// One HTTP GET as the game sees it: filled in on the main thread when the transfer ends,
// so polling IsDone() between frames or waiting for the callback are equally safe.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// Body caps the callers pass: a manifest is small text, a picture a few megabytes.
inline constexpr std::size_t kHttpManifestLimit = 64 * 1024;
inline constexpr std::size_t kHttpPictureLimit = 4 * 1024 * 1024;

enum class HttpResult {
    Pending,
    Ok,            // 2xx, body complete
    HttpError,     // the server answered with a status outside 2xx (see Status())
    NetworkError,  // no usable answer: connect, timeout, size cap, refused address, file
    Cancelled,     // Cancel() or client shutdown; callbacks do not run
};

// Why a request failed, finer than HttpResult.
enum class HttpFailure {
    None,
    Status,
    Connect,
    Timeout,
    TooLarge,
    Refused,
    File,
    Cancelled,
    Other
};

struct HttpOptions {
    std::size_t maxBytes = kHttpManifestLimit;        // bytes of body, enforced while it arrives
    std::chrono::milliseconds connectTimeout{10000};  // usually 10 s
    std::chrono::milliseconds timeout{30000};         // whole transfer, usually 30 s
    // Non-empty: the body goes to this file (through "<path>.part", renamed on success)
    // and Body() stays empty.
    std::string filePath;
};

class HttpClient;

class HttpRequest {
  public:
    using Callback = std::function<void(const HttpRequest&)>;

    const std::string& Url() const { return url_; }
    bool IsDone() const { return result_ != HttpResult::Pending; }
    bool Succeeded() const { return result_ == HttpResult::Ok; }
    HttpResult Result() const { return result_; }
    HttpFailure Failure() const { return failure_; }
    // HTTP status of the final answer, 0 when none arrived.
    int Status() const { return status_; }
    const std::string& Body() const { return body_; }
    // Human-readable reason of a failure, empty on success.
    const std::string& Error() const { return error_; }

    // Stops the transfer; the request is done at once and its callback never runs.
    void Cancel();

    // Shared with the worker: the cancel flag and the way back to the client.
    struct Token;

  private:
    friend class HttpClient;

    std::string url_;
    HttpResult result_ = HttpResult::Pending;
    HttpFailure failure_ = HttpFailure::None;
    int status_ = 0;
    std::string body_;
    std::string error_;
    Callback callback_;
    std::shared_ptr<Token> token_;
};

}  // namespace engine
