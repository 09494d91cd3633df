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

}  // namespace

void NativeBridge::Install(std::shared_ptr<NativeBridge> bridge) {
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
    const unsigned generation = Slot().generation.load();
    MainThread::Post([generation, method = std::move(method), argument = std::move(argument)] {
        if (Slot().generation.load() != generation) return;
        DeliverCallback(method, argument);
    });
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
