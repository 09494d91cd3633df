#pragma once
// A native bridge for tests: records every call with its arguments, answers queries
// from a script (per method, or per method and first argument), reacts to chosen
// calls, and sends callbacks now or after some real (virtual) seconds.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/native_bridge.h"

namespace testing_support {

class ScriptedBridge : public engine::NativeBridge,
                       public std::enable_shared_from_this<ScriptedBridge> {
  public:
    struct Record {
        std::string className;
        std::string method;
        engine::BridgeArgs args;
        // The first argument as text ("" when it is none or not a text).
        std::string Text(size_t i = 0) const;
    };

    // Makes one and installs it as the engine's bridge.
    static std::shared_ptr<ScriptedBridge> Install();

    bool connected() const override;
    bool FindClass(std::string_view className) override;
    engine::BridgeValue CallStatic(std::string_view className, std::string_view method,
                                   const engine::BridgeArgs& args,
                                   engine::BridgeResult result) override;

    void SetConnected(bool connected);
    // Every later call of `method` answers `value`; with `firstArg`, only calls whose
    // first argument is that text (tag-specific answers win).
    void Answer(const std::string& method, engine::BridgeValue value);
    void Answer(const std::string& method, const std::string& firstArg, engine::BridgeValue value);
    // Runs `reaction` after recording each call of `method`.
    void OnCall(const std::string& method, std::function<void(const Record&)> reaction);

    // Delivers `callback`(argument) at the start of the next frame, or once `afterSeconds`
    // of real time have passed.
    void Send(const std::string& callback, std::optional<std::string> argument = {},
              float afterSeconds = 0.0f);

    std::vector<Record> calls() const;
    std::vector<Record> CallsOf(const std::string& method) const;
    int CountOf(const std::string& method) const;
    void ClearCalls();

  private:
    struct Pending {
        float due;
        std::string callback;
        std::optional<std::string> argument;
    };
    void Pump();
    void PostPump();

    mutable std::mutex mutex_;
    bool connected_ = true;
    std::vector<Record> calls_;
    std::map<std::string, engine::BridgeValue> answers_;
    std::map<std::pair<std::string, std::string>, engine::BridgeValue> tagAnswers_;
    std::map<std::string, std::function<void(const Record&)>> reactions_;
    std::vector<Pending> pending_;
    bool pumping_ = false;
};

}  // namespace testing_support
