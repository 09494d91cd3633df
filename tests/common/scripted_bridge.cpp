/*
 * Plays the platform side of the bridge from maps that the test fills in. A call is recorded and
 * matched to its answer under one mutex, and its reaction runs after the mutex is released.
 * Callbacks without a delay go straight to the engine's queue, while delayed ones wait in a list
 * that a main-thread task checks, reposting itself until the list is empty. The pumping_ flag
 * keeps a second such task from being started.
 */
#include "tests/common/scripted_bridge.h"

#include <algorithm>

#include "engine/core/main_thread.h"
#include "engine/core/time.h"

namespace testing_support {

std::string ScriptedBridge::Record::Text(size_t i) const {
    if (i >= args.size()) return {};
    // get_if gives null for an argument of another type, which then reads as empty text.
    const auto* s = std::get_if<std::string>(&args[i]);
    return s ? *s : std::string();
}

std::shared_ptr<ScriptedBridge> ScriptedBridge::Install() {
    auto bridge = std::make_shared<ScriptedBridge>();
    engine::NativeBridge::Install(bridge);
    return bridge;
}

bool ScriptedBridge::connected() const {
    std::lock_guard lock(mutex_);
    return connected_;
}

bool ScriptedBridge::FindClass(std::string_view) {
    return connected();
}

engine::BridgeValue ScriptedBridge::CallStatic(std::string_view className, std::string_view method,
                                               const engine::BridgeArgs& args,
                                               engine::BridgeResult result) {
    Record call{std::string(className), std::string(method), args};
    std::function<void(const Record&)> reaction;
    engine::BridgeValue answer = engine::DefaultBridgeValue(result);
    {
        std::lock_guard lock(mutex_);
        // While disconnected, a call leaves no record and runs no reaction; the caller gets the
        // default for the requested result.
        if (!connected_) return answer;
        calls_.push_back(call);
        const std::string first = call.Text();
        if (auto it = tagAnswers_.find({call.method, first}); it != tagAnswers_.end())
            answer = it->second;
        else if (auto it2 = answers_.find(call.method); it2 != answers_.end())
            answer = it2->second;
        // Copied out so that it can run unlocked: a reaction may call Answer or a delayed Send,
        // which lock the same non-recursive mutex. The answer is already chosen here, so an Answer
        // made by the reaction counts from the next call on.
        if (auto r = reactions_.find(call.method); r != reactions_.end()) reaction = r->second;
    }
    if (reaction) reaction(call);
    // A scripted value that does not fit the requested result type is replaced by that type's
    // default.
    return engine::BridgeValueIs(answer, result) ? answer : engine::DefaultBridgeValue(result);
}

void ScriptedBridge::SetConnected(bool connected) {
    std::lock_guard lock(mutex_);
    connected_ = connected;
}

void ScriptedBridge::Answer(const std::string& method, engine::BridgeValue value) {
    std::lock_guard lock(mutex_);
    answers_[method] = std::move(value);
}

void ScriptedBridge::Answer(const std::string& method, const std::string& firstArg,
                            engine::BridgeValue value) {
    std::lock_guard lock(mutex_);
    tagAnswers_[{method, firstArg}] = std::move(value);
}

void ScriptedBridge::OnCall(const std::string& method,
                            std::function<void(const Record&)> reaction) {
    std::lock_guard lock(mutex_);
    reactions_[method] = std::move(reaction);
}

void ScriptedBridge::Send(const std::string& callback, std::optional<std::string> argument,
                          float afterSeconds) {
    if (afterSeconds <= 0.0f) {
        engine::NativeBridge::PostCallback(callback, std::move(argument));
        return;
    }
    bool startPump = false;
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(
            {engine::Time::unscaledTime() + afterSeconds, callback, std::move(argument)});
        // Only the send that finds no pump running posts one; later sends just join the list.
        startPump = !pumping_;
        pumping_ = true;
    }
    if (startPump) PostPump();
}

void ScriptedBridge::PostPump() {
    // The queued task holds a weak pointer, so it neither keeps the bridge alive nor touches it
    // once destroyed.
    std::weak_ptr<ScriptedBridge> self = weak_from_this();
    engine::MainThread::Post([self] {
        if (auto bridge = self.lock()) bridge->Pump();
    });
}

// Runs at each frame start while callbacks wait; due ones go out in the order sent.
void ScriptedBridge::Pump() {
    std::vector<Pending> due;
    bool more = false;
    {
        std::lock_guard lock(mutex_);
        // The small margin lets a callback go out on time when float rounding puts its due time
        // just above the clock.
        const float now = engine::Time::unscaledTime() + 1e-5f;
        // With due times 3, 1, 2 and the clock at 2, this yields 1, 2 to deliver and 3 to keep.
        auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                           [now](const Pending& p) { return p.due <= now; });
        due.assign(std::make_move_iterator(pending_.begin()), std::make_move_iterator(split));
        pending_.erase(pending_.begin(), split);
        more = !pending_.empty();
        // Updated under the same lock as the list, so a delayed Send made by a callback below
        // knows whether a further pump is coming.
        pumping_ = more;
    }
    // Delivered without the lock, since the receiving code may call back into this bridge.
    for (const auto& p : due)
        engine::NativeBridge::DeliverCallback(p.callback, p.argument);
    if (more) PostPump();
}

std::vector<ScriptedBridge::Record> ScriptedBridge::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<ScriptedBridge::Record> ScriptedBridge::CallsOf(const std::string& method) const {
    std::vector<Record> out;
    for (const auto& c : calls())
        if (c.method == method) out.push_back(c);
    return out;
}

int ScriptedBridge::CountOf(const std::string& method) const {
    return static_cast<int>(CallsOf(method).size());
}

void ScriptedBridge::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

}  // namespace testing_support
