#pragma once
// The native side of the phone: static calls on the bridge class and callbacks that
// come back as messages to the platform object.
//
//   auto bridge = NativeBridge::Current();
//   bool ready = bridge->Call<bool>("IsInterstitialAdAvailableForTag", tag);
//   bridge->Call("ShowInterstitialAdForTag", tag);
//
// Callbacks may arrive on any thread; PostCallback queues them for the main thread,
// where they are delivered at the start of the next frame as a message (method name,
// one optional text) to the object named kCallbackObject.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/platform/bridge_value.h"

namespace engine {

class NativeBridge {
  public:
    static constexpr std::string_view kBridgeClass = "com.orlogame.UBridge";
    static constexpr std::string_view kActivityClass = "com.orlogame.AppActivity";
    static constexpr std::string_view kCallbackObject = "__orloapplication__";

    virtual ~NativeBridge() = default;

    // False once the peer is gone (or was never there): every query then answers its
    // default (false, 0, empty) and calls are dropped.
    virtual bool connected() const = 0;
    // Looks up a class on the native side; false when there is no peer to ask.
    virtual bool FindClass(std::string_view className) = 0;
    // One static call. The answer holds `result`'s kind, or its default when the peer
    // is gone, does not answer in time, or answers another kind.
    virtual BridgeValue CallStatic(std::string_view className, std::string_view method,
                                   const BridgeArgs& args, BridgeResult result) = 0;

    // Calls on the bridge class with converted arguments; R is void, bool, int32_t,
    // float, int64_t or std::string.
    template <class R = void, class... A>
    R Call(std::string_view method, const A&... args) {
        const BridgeValue v =
            CallStatic(kBridgeClass, method, BridgeArgs{ToBridgeValue(args)...}, ResultKindOf<R>());
        if constexpr (std::is_void_v<R>) {
            (void)v;
        } else if constexpr (std::is_same_v<R, std::string>) {
            const auto* s = std::get_if<std::string>(&v);
            return s ? *s : std::string();
        } else {
            const auto* r = std::get_if<R>(&v);
            return r ? *r : R{};
        }
    }

    // The bridge of this engine (none until installed). Dropped when the engine resets.
    static void Install(std::shared_ptr<NativeBridge> bridge);
    static std::shared_ptr<NativeBridge> Current();

    // From any thread: delivers `method`(argument) to the platform object at the start of
    // the next frame. Callbacks queued for an earlier engine or bridge are dropped, and so
    // are those past kMaxQueuedCallbacks waiting at once (a peer flooding a stalled main
    // thread); the next delivery logs how many went.
    static constexpr size_t kMaxQueuedCallbacks = 1024;
    static void PostCallback(std::string method, std::optional<std::string> argument = {});
    static size_t QueuedCallbacks();
    // Main thread: delivers now. False (logged) when there is no platform object or it
    // has no such method.
    static bool DeliverCallback(const std::string& method,
                                const std::optional<std::string>& argument);

  private:
    template <class R>
    static constexpr BridgeResult ResultKindOf() {
        if constexpr (std::is_void_v<R>)
            return BridgeResult::None;
        else if constexpr (std::is_same_v<R, bool>)
            return BridgeResult::Bool;
        else if constexpr (std::is_same_v<R, int32_t>)
            return BridgeResult::Int;
        else if constexpr (std::is_same_v<R, float>)
            return BridgeResult::Float;
        else if constexpr (std::is_same_v<R, int64_t>)
            return BridgeResult::Long;
        else if constexpr (std::is_same_v<R, std::string>)
            return BridgeResult::Text;
        else
            static_assert(sizeof(R) == 0, "not a bridge result kind");
    }
};

}  // namespace engine
