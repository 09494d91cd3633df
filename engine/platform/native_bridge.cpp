/*
 * Holds the one installed bridge and brings callbacks to the main thread. PostCallback takes a
 * place in a bounded queue, notes the current generation and posts a closure; when that runs, it
 * goes on to DeliverCallback only if no install or reset has raised the generation since. The
 * slot's mutex guards the bridge pointer, while the counters are atomics read without it.
 */
#include "engine/platform/native_bridge.h"

#include <atomic>
#include <mutex>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"

namespace engine {
namespace {

struct BridgeSlot {
    std::mutex mutex;
    std::shared_ptr<NativeBridge> bridge;
    // Bumped on every install and reset, so work queued for an older bridge is dropped.
    std::atomic<unsigned> generation{1};
    std::atomic<size_t> queued{0};
    std::atomic<size_t> dropped{0};
};

BridgeSlot& Slot() {
    static BridgeSlot slot;
    static const bool registered = [] {
        EngineStatics::OnReset([] {
            std::shared_ptr<NativeBridge> old;
            {
                std::lock_guard lock(slot.mutex);
                old.swap(slot.bridge);
                ++slot.generation;
            }
            // `old` goes here, outside the lock: a line bridge joins its reader.
        });
        return true;
    }();
    (void)registered;
    return slot;
}

// Held by a queued callback: its place in the queue is given back when the callback is
// run or discarded.
struct QueuePlace {
    ~QueuePlace() { --Slot().queued; }
};

}  // namespace

void NativeBridge::Install(std::shared_ptr<NativeBridge> bridge) {
    // Declared outside the locked block so the old bridge is released after the unlock; its
    // destructor may have to join a thread, and Current would block meanwhile.
    std::shared_ptr<NativeBridge> old;
    BridgeSlot& s = Slot();
    {
        std::lock_guard lock(s.mutex);
        old.swap(s.bridge);
        s.bridge = std::move(bridge);
        ++s.generation;
    }
}

std::shared_ptr<NativeBridge> NativeBridge::Current() {
    BridgeSlot& s = Slot();
    std::lock_guard lock(s.mutex);
    return s.bridge;
}

void NativeBridge::PostCallback(std::string method, std::optional<std::string> argument) {
    BridgeSlot& s = Slot();
    // Counting up before comparing lets several threads post at once without overshooting the
    // limit: with 1024 waiting, the next caller sees 1025, takes its count back and is recorded as
    // dropped.
    if (++s.queued > kMaxQueuedCallbacks) {
        --s.queued;
        ++s.dropped;
        return;
    }
    // Shared, so that copies of the closure give the place back once, when the last of them goes,
    // whether or not it ran.
    auto place = std::make_shared<QueuePlace>();
    const unsigned generation = s.generation.load();
    MainThread::Post([generation, place = std::move(place), method = std::move(method),
                      argument = std::move(argument)] {
        // Ahead of the generation check, so that a stale callback still reports the losses.
        if (const size_t lost = Slot().dropped.exchange(0))
            Log::Warning("bridge: dropped {} native callbacks: more than {} were waiting", lost,
                         kMaxQueuedCallbacks);
        if (Slot().generation.load() != generation) return;
        DeliverCallback(method, argument);
    });
}

size_t NativeBridge::QueuedCallbacks() {
    return Slot().queued.load();
}

bool NativeBridge::DeliverCallback(const std::string& method,
                                   const std::optional<std::string>& argument) {
    World* world = World::CurrentOrNull();
    GameObject* target = world ? world->FindByPath(kCallbackObject) : nullptr;
    if (!target) {
        Log::Warning("native callback {} dropped: no object \"{}\"", method, kCallbackObject);
        return false;
    }
    const MessageArg arg = argument ? MessageArg(*argument) : MessageArg();
    if (target->SendMessage(method, arg) == 0) {
        Log::Warning("native callback {} dropped: \"{}\" has no such method", method,
                     kCallbackObject);
        return false;
    }
    return true;
}

}  // namespace engine
