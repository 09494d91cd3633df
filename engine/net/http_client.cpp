/*
 * Runs HTTP downloads on one libcurl worker thread and hands the results back to the main thread.
 * Get registers the request, queues a Transfer and starts the worker on first use; Run drives the
 * transfers, Finish turns a curl result into an Outcome, and Deliver, posted to the main thread,
 * looks the request up by id and fills it in. The worker handles only the Transfer and its shared
 * Token, so the request fields need no lock. The mutex guards the queue, the registry and the
 * shut-down flag. Shutdown joins the worker before it frees the multi handle.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"

namespace engine {

struct HttpRequest::Token {
    uint64_t id = 0;
    // Set by Cancel and read by the worker without the mutex, hence atomic.
    std::atomic<bool> cancelled{false};
    std::weak_ptr<HttpClient::Impl> client;
};

namespace {

struct Outcome {
    HttpResult result = HttpResult::Ok;
    HttpFailure failure = HttpFailure::None;
    int status = 0;
    std::string body;
    std::string error;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Worker-side state of one transfer; never touches the HttpRequest itself.
struct Transfer {
    std::shared_ptr<HttpRequest::Token> token;
    std::string url;
    HttpOptions options;
    CURL* easy = nullptr;
    std::string body;
    std::unique_ptr<std::FILE, FileCloser> file;
    std::string partPath;
    size_t received = 0;
    bool tooLarge = false;
    bool fileFailed = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The easy handle goes first because libcurl holds pointers into this object. A file still
    // open here means the transfer never reached a successful Finish, so the partial file is
    // closed and deleted.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (file) {
            file.reset();
            std::error_code ec;
            std::filesystem::remove(partPath, ec);
        }
    }
};

// Runs inside curl_multi_perform. Returning fewer bytes than offered makes libcurl stop the
// transfer; the two flags tell Finish which cause it was.
size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Compares with the room left instead of adding first, which cannot overflow because received
    // never exceeds maxBytes. With a cap of 65536 and 65000 received, a chunk of 536 fits and one
    // of 537 is refused whole.
    if (bytes > t->options.maxBytes - t->received) {
        t->tooLarge = true;
        return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    t->received += bytes;
    if (t->file) {
        if (std::fwrite(data, 1, bytes, t->file.get()) != bytes) {
            t->fileFailed = true;
            return 0;
        }
    } else {
        t->body.append(data, bytes);
    }
    return bytes;
}

// Only Status counts as HttpError, an answer from the server; the other failures become
// NetworkError even if a status came in.
Outcome Fail(HttpFailure failure, std::string error, int status = 0) {
    Outcome o;
    o.result = failure == HttpFailure::Status ? HttpResult::HttpError : HttpResult::NetworkError;
    o.failure = failure;
    o.status = status;
    o.error = std::move(error);
    return o;
}

std::string CurlText(const Transfer& t, CURLcode code) {
    return t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl_easy_strerror(code));
}

// Every option must be accepted: &= gathers the results, so one refused option, such as a protocol
// list an older libcurl does not know, fails the set-up instead of starting without it.
bool Configure(Transfer& t) {
    CURL* e = t.easy;
    const long connectMs = static_cast<long>(t.options.connectTimeout.count());
    const long totalMs = static_cast<long>(t.options.timeout.count());
    bool ok = curl_easy_setopt(e, CURLOPT_URL, t.url.c_str()) == CURLE_OK;
    // The trust rules: no other scheme, not even through a redirect; certificates checked.
    ok &= curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok &= curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok &= curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok &= curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L) == CURLE_OK;
    ok &= curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok &= curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    ok &= curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectMs) == CURLE_OK;
    ok &= curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, totalMs) == CURLE_OK;
    ok &= curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    // Turns a status of 400 or above into CURLE_HTTP_RETURNED_ERROR, so error pages are not stored
    // as a body.
    ok &= curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L) == CURLE_OK;
    // Rejects an announced oversized body before it arrives; OnWrite catches the rest.
    ok &= curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                           static_cast<curl_off_t>(t.options.maxBytes)) == CURLE_OK;
    ok &= curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnWrite) == CURLE_OK;
    ok &= curl_easy_setopt(e, CURLOPT_WRITEDATA, &t) == CURLE_OK;
    ok &= curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer) == CURLE_OK;
    ok &= curl_easy_setopt(e, CURLOPT_USERAGENT, "railshot") == CURLE_OK;
    return ok;
}

// Runs on the worker once the easy handle has left the multi handle. The early returns for a
// failure leave t.file open, and ~Transfer then removes the partial file.
Outcome Finish(Transfer& t, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    const int httpStatus = static_cast<int>(status);
    switch (code) {
        case CURLE_OK:
            break;
        case CURLE_HTTP_RETURNED_ERROR:
            return Fail(HttpFailure::Status, Format("HTTP status {}", httpStatus), httpStatus);
        case CURLE_WRITE_ERROR:
            if (t.tooLarge) {
                return Fail(HttpFailure::TooLarge,
                            Format("body larger than {} bytes", t.options.maxBytes), httpStatus);
            }
            if (t.fileFailed) {
                return Fail(HttpFailure::File, Format("cannot write {}", t.partPath), httpStatus);
            }
            return Fail(HttpFailure::Other, CurlText(t, code), httpStatus);
        case CURLE_FILESIZE_EXCEEDED:
            return Fail(HttpFailure::TooLarge,
                        Format("body larger than {} bytes", t.options.maxBytes), httpStatus);
        case CURLE_OPERATION_TIMEDOUT:
            return Fail(HttpFailure::Timeout, Format("timed out ({})", CurlText(t, code)),
                        httpStatus);
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return Fail(
                HttpFailure::Refused,
                Format("address refused, only http and https are allowed ({})", CurlText(t, code)),
                httpStatus);
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return Fail(HttpFailure::Connect, CurlText(t, code), httpStatus);
        default:
            return Fail(HttpFailure::Other, CurlText(t, code), httpStatus);
    }
    // FAILONERROR covers 400 and up; this catches the rest, for example a 304, which libcurl
    // reports as CURLE_OK.
    if (httpStatus < 200 || httpStatus > 299) {
        return Fail(HttpFailure::Status, Format("HTTP status {}", httpStatus), httpStatus);
    }
    Outcome o;
    o.status = httpStatus;
    if (t.file) {
        // release() takes the file away from ~Transfer, so this branch must delete the part itself
        // on failure. fclose flushes, so a full disk may show only here, and the rename waits for
        // its success to keep a partial body out of filePath.
        const bool closed = std::fclose(t.file.release()) == 0;
        std::error_code ec;
        if (closed) std::filesystem::rename(t.partPath, t.options.filePath, ec);
        if (!closed || ec) {
            std::filesystem::remove(t.partPath, ec);
            return Fail(HttpFailure::File, Format("cannot write {}", t.options.filePath),
                        httpStatus);
        }
    } else {
        o.body = std::move(t.body);
    }
    return o;
}

}  // namespace

// Held by shared_ptr so that posted deliveries and tokens can refer to it weakly. multi is set
// before the worker starts and cleared after it is joined, which is why Run may read it without
// the mutex.
struct HttpClient::Impl : std::enable_shared_from_this<Impl> {
    mutable std::mutex mutex;
    CURLM* multi = nullptr;
    std::thread worker;
    bool shutDown = false;
    std::atomic<bool> stop{false};
    uint64_t nextId = 1;
    std::vector<std::unique_ptr<Transfer>> queue;
    // Keeps undelivered requests alive; a missing entry tells Deliver that the request was
    // cancelled or closed by Shutdown.
    std::unordered_map<uint64_t, std::shared_ptr<HttpRequest>> registry;

    void Wake() {
        std::lock_guard lock(mutex);
        if (multi) curl_multi_wakeup(multi);
    }

    void Forget(uint64_t id) {
        std::lock_guard lock(mutex);
        registry.erase(id);
        if (multi) curl_multi_wakeup(multi);
    }

    void Post(uint64_t id, Outcome outcome) {
        MainThread::Post([weak = weak_from_this(), id, outcome = std::move(outcome)]() mutable {
            if (auto impl = weak.lock()) impl->Deliver(id, std::move(outcome));
        });
    }

    void Deliver(uint64_t id, Outcome outcome) {
        std::shared_ptr<HttpRequest> request;
        {
            // The lock ends before the callback runs, because a callback may call Get, which takes
            // the same non-recursive mutex.
            std::lock_guard lock(mutex);
            auto it = registry.find(id);
            if (it == registry.end()) return;
            request = std::move(it->second);
            registry.erase(it);
        }
        if (request->IsDone()) return;
        request->result_ = outcome.result;
        request->failure_ = outcome.failure;
        request->status_ = outcome.status;
        request->body_ = std::move(outcome.body);
        request->error_ = std::move(outcome.error);
        if (!request->Succeeded()) {
            Log::Warning("HTTP GET {} failed: {}", request->url_, request->error_);
        }
        if (auto callback = std::move(request->callback_)) callback(*request);
    }

    // Sets the transfer up on the worker; false (with the outcome posted) when it cannot start.
    bool Start(Transfer& t) {
        t.easy = curl_easy_init();
        if (!t.easy || !Configure(t)) {
            Post(t.token->id, Fail(HttpFailure::Other, "cannot set up the transfer"));
            return false;
        }
        if (!t.options.filePath.empty()) {
            t.partPath = t.options.filePath + ".part";
            t.file.reset(std::fopen(t.partPath.c_str(), "wb"));
            if (!t.file) {
                Post(t.token->id, Fail(HttpFailure::File, Format("cannot write {}", t.partPath)));
                return false;
            }
        }
        return true;
    }

    // Each pass takes in new transfers, advances them all, reports the finished ones, drops the
    // cancelled ones and sleeps. Start and the transfers run outside the lock, so Get does not
    // wait on network work.
    void Run() {
        std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
        while (!stop) {
            std::vector<std::unique_ptr<Transfer>> fresh;
            {
                std::lock_guard lock(mutex);
                fresh.swap(queue);
            }
            for (auto& t : fresh) {
                if (t->token->cancelled || !Start(*t)) continue;
                curl_multi_add_handle(multi, t->easy);
                active.emplace(t->easy, std::move(t));
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
                if (m->msg != CURLMSG_DONE) continue;
                auto it = active.find(m->easy_handle);
                if (it == active.end()) continue;
                // Copied before the handle is removed, since removal invalidates the message m
                // points to.
                const CURLcode code = m->data.result;
                curl_multi_remove_handle(multi, it->first);
                if (!it->second->token->cancelled)
                    Post(it->second->token->id, Finish(*it->second, code));
                active.erase(it);
            }
            for (auto it = active.begin(); it != active.end();) {
                if (it->second->token->cancelled) {
                    curl_multi_remove_handle(multi, it->first);
                    it = active.erase(it);
                } else {
                    ++it;
                }
            }
            // A wakeup sent before the poll begins makes it return at once, so a request queued
            // since the swap above is not left waiting. Otherwise it sleeps until socket activity,
            // a curl timer or one second.
            if (!stop) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& entry : active)
            curl_multi_remove_handle(multi, entry.first);
    }
};

// The request fields are written without a lock, here and in Deliver, so this belongs on the main
// thread. The flag is set before Forget wakes the worker, so that the worker sees it on that pass.
void HttpRequest::Cancel() {
    if (IsDone()) return;
    result_ = HttpResult::Cancelled;
    failure_ = HttpFailure::Cancelled;
    error_ = "cancelled";
    callback_ = nullptr;
    if (token_) {
        token_->cancelled = true;
        if (auto client = token_->client.lock()) client->Forget(token_->id);
    }
}

HttpClient::HttpClient() : impl_(std::make_shared<Impl>()) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::~HttpClient() {
    Shutdown();
}

namespace {
// Each engine has its own client, shut down with it, so no request outlives it.
class NetSystem final : public EngineSystem {
  public:
    explicit NetSystem(Engine&) {}
    void OnShutdown() override { client.Shutdown(); }
    HttpClient client;
};
RAILSHOT_REGISTER_SYSTEM(NetSystem, 50);
}  // namespace

// Falls back to a process-wide client when no engine is current or it has no NetSystem.
HttpClient& HttpClient::Instance() {
    if (Engine* e = Engine::Current())
        if (auto* net = e->GetSystem<NetSystem>()) return net->client;
    static HttpClient client;
    return client;
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, HttpOptions options,
                                             HttpRequest::Callback callback) {
    auto request = std::make_shared<HttpRequest>();
    request->url_ = url;
    auto token = std::make_shared<HttpRequest::Token>();
    token->client = impl_;
    request->token_ = token;

    // Held to the end, so a new worker blocks on its first pass until its thread is stored in
    // impl_->worker.
    std::lock_guard lock(impl_->mutex);
    // A refused request comes back already done, and its callback does not run.
    if (impl_->shutDown) {
        request->result_ = HttpResult::Cancelled;
        request->failure_ = HttpFailure::Cancelled;
        request->error_ = "HTTP client is shut down";
        return request;
    }
    request->callback_ = std::move(callback);
    token->id = impl_->nextId++;
    impl_->registry.emplace(token->id, request);
    auto transfer = std::make_unique<Transfer>();
    transfer->token = token;
    transfer->url = url;
    transfer->options = std::move(options);
    impl_->queue.push_back(std::move(transfer));
    if (!impl_->multi) {
        impl_->multi = curl_multi_init();
        impl_->worker = std::thread([impl = impl_.get()] { impl->Run(); });
    } else {
        curl_multi_wakeup(impl_->multi);
    }
    return request;
}

// stop and the wakeup end Run; the join comes before the cleanup because Run uses multi without
// the lock. The lock is released for the join, as the worker takes it at the start of a pass. A
// repeat call finds nothing left to do.
void HttpClient::Shutdown() {
    std::thread worker;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->shutDown = true;
        impl_->stop = true;
        if (impl_->multi) curl_multi_wakeup(impl_->multi);
        worker = std::move(impl_->worker);
    }
    if (worker.joinable()) worker.join();
    std::unordered_map<uint64_t, std::shared_ptr<HttpRequest>> left;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->multi) curl_multi_cleanup(impl_->multi);
        impl_->multi = nullptr;
        impl_->queue.clear();
        left.swap(impl_->registry);
    }
    // Deliveries already posted find no registry entry and do nothing, so the pending requests are
    // closed here.
    for (auto& entry : left) {
        HttpRequest& r = *entry.second;
        if (r.IsDone()) continue;
        r.result_ = HttpResult::Cancelled;
        r.failure_ = HttpFailure::Cancelled;
        r.error_ = "HTTP client shut down";
        r.callback_ = nullptr;
    }
}

bool HttpClient::IsShutDown() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->shutDown;
}

size_t HttpClient::InFlight() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->registry.size();
}

}  // namespace engine
