#pragma once
// Hooks attached to a state of an animation controller: entering, each update
// while it plays, leaving. Every animator gets its own instances, made by type name
// from the controller's content ({"type": "DropHpRandomPoint", <fields>}).
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/reflect.h"

namespace engine {

class Animator;

struct AnimatorStateInfo {
    std::string_view name;
    int index = -1;               // in the controller's state list
    float normalizedTime = 0.0f;  // 1 per pass through the clip; keeps counting past 1
    float length = 0.0f;          // seconds of one pass at speed 1
    float speed = 1.0f;           // the state's own speed
};

class StateBehaviour {
  public:
    virtual ~StateBehaviour() = default;
    // Entering: at the start of the transition into the state (or at once on Play).
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&) {}
    // Every animator step while the state plays (also while blending in or out).
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&) {}
    // Leaving: when the transition out of the state ends.
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&) {}
    // Fields read from the controller's content.
    virtual void Visit(FieldVisitor&) {}
};

class StateBehaviourRegistry {
  public:
    using Factory = std::function<std::unique_ptr<StateBehaviour>()>;
    static void Register(const std::string& name, Factory factory);
    // None for an unknown name.
    static std::unique_ptr<StateBehaviour> Create(const std::string& name);
};

// At namespace scope in one source file:  RAILSHOT_REGISTER_STATE_BEHAVIOUR(DropHpRandomPoint)
#define RAILSHOT_REGISTER_STATE_BEHAVIOUR(Type)                                         \
    [[maybe_unused]] static const bool railshot_state_behaviour_##Type = [] {           \
        ::engine::StateBehaviourRegistry::Register(#Type, [] {                          \
            return std::unique_ptr<::engine::StateBehaviour>(std::make_unique<Type>()); \
        });                                                                             \
        return true;                                                                    \
    }()

}  // namespace engine
