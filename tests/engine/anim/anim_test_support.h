#pragma once
// Components and helpers the animation tests build objects from.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"

namespace animtest {

// Records every animation event it receives as "<method>:<text>".
class EventSink : public engine::Behaviour {
    RAILSHOT_COMPONENT(EventSink, engine::Behaviour)
  public:
    std::vector<std::string> heard;
    std::function<void(const std::string&)> onEv;  // runs after recording
    static void Messages(engine::MessageTable<EventSink>& m) {
        m.Add("Ev", &EventSink::Ev).Add("Shot", &EventSink::Shot);
    }
    void Ev(const std::string& s) {
        heard.push_back("Ev:" + s);
        if (onEv) onEv(s);
    }
    void Shot() { heard.push_back("Shot"); }
};

// Fields of every kind a clip can drive.
class Dial : public engine::Behaviour {
    RAILSHOT_COMPONENT(Dial, engine::Behaviour)
  public:
    float alpha = 1.0f;
    int notch = 0;
    bool lit = false;
    engine::Color color = engine::Color::White();
    engine::Vector3 offset{0.0f};
    std::string label;
    void Visit(engine::FieldVisitor& v) override {
        Super::Visit(v);
        v("alpha", alpha)("notch", notch)("lit", lit)("color", color)("offset", offset)("label",
                                                                                        label);
    }
};

// A state behaviour with a field: sets a float parameter on entering its state.
class FlightPick : public engine::StateBehaviour {
  public:
    std::string parameter = "f_random";
    float value = 0.5f;
    int enters = 0, updates = 0, exits = 0;
    void OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo&) override {
        ++enters;
        a.SetFloat(parameter, value);
    }
    void OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&) override { ++updates; }
    void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&) override { ++exits; }
    void Visit(engine::FieldVisitor& v) override { v("parameter", parameter)("value", value); }
};

// A controller from JSON text (fails the test on parse errors of the text itself).
std::shared_ptr<engine::AnimatorController> Controller(const std::string& json,
                                                       const std::string& path = "test");

// An object with an animator playing `controller` (and an EventSink).
engine::Animator* MakeAnimated(const std::string& name,
                               const std::shared_ptr<engine::AnimatorController>& controller);

}  // namespace animtest
