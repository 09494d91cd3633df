#include "engine/crypto/async_digest.h"

#include <map>
#include <mutex>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/main_thread.h"
#include "engine/crypto/digest.h"

namespace engine::crypto {
namespace {

struct Workers {
    std::mutex mutex;
    std::map<uint64_t, std::thread> threads;
    uint64_t next = 1;

    ~Workers() { JoinEverything(); }

    void JoinEverything() {
        std::map<uint64_t, std::thread> all;
        {
            std::lock_guard lock(mutex);
            all.swap(threads);
        }
        for (auto& [id, t] : all)
            if (t.joinable()) t.join();
    }

    // The worker has posted its result, so joining it is immediate.
    void Finish(uint64_t id) {
        std::thread t;
        {
            std::lock_guard lock(mutex);
            auto it = threads.find(id);
            if (it == threads.end()) return;
            t = std::move(it->second);
            threads.erase(it);
        }
        if (t.joinable()) t.join();
    }
};

Workers& State() {
    // The queue must outlive the workers, whose last act is posting to it.
    [[maybe_unused]] static const bool queueFirst = (MainThread::Pending(), true);
    static Workers workers;
    return workers;
}

}  // namespace

void AsyncDigest::Md5(Bytes bytes, Callback onFinished) {
    Workers& w = State();
    std::lock_guard lock(w.mutex);  // held until the thread is filed, so Finish always finds it
    const uint64_t id = w.next++;
    w.threads.emplace(
        id,
        std::thread([id, bytes = std::move(bytes), onFinished = std::move(onFinished)]() mutable {
            std::string hex = Md5Hex(bytes);
            MainThread::Post([id, hex = std::move(hex), onFinished = std::move(onFinished)] {
                State().Finish(id);
                if (onFinished) onFinished(hex);
            });
        }));
}

size_t AsyncDigest::Running() {
    std::lock_guard lock(State().mutex);
    return State().threads.size();
}

void AsyncDigest::JoinAll() {
    State().JoinEverything();
}

}  // namespace engine::crypto

namespace engine::crypto {
namespace {
// Digest workers finish before the engine that asked for them goes.
class DigestSystem final : public EngineSystem {
  public:
    explicit DigestSystem(Engine&) {}
    void OnShutdown() override { AsyncDigest::JoinAll(); }
};
RAILSHOT_REGISTER_SYSTEM(DigestSystem, 60);
}  // namespace
}  // namespace engine::crypto
