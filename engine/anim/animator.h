#pragma once
// Animator: plays an animation controller on its object. Stepped once a frame by
// the animator system (after per-frame hooks), it advances the current state,
// fires the clip events crossed (each once per crossing, in order, also across
// several loops in one long frame), takes transitions and writes the blended pose
// (child transforms, active flags, component fields). While a transition blends, both
// states advance and fire their events; a blend of clips fires its heavier clip's.
// One transition at most per step; none start while one is blending.
//
// Prefab fields: "controller" (resource path), "speed" (1; 0 freezes), "unscaledTime"
// (false: game time), "keepStateOnDisable" (false: reactivating the object restarts
// the default state with default parameters, as pooled objects need).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/state_behaviour.h"
#include "engine/core/game_object.h"

namespace engine {

class PoseBinder;

class Animator : public Behaviour {
    RAILSHOT_COMPONENT(Animator, Behaviour)
  public:
    Animator();
    ~Animator() override;

    // The controller; setting one (or a path) starts its default state with its
    // default parameters. A path that cannot be loaded leaves no controller (logged).
    const std::shared_ptr<AnimatorController>& controller();
    void SetController(std::shared_ptr<AnimatorController> controller);
    bool SetController(const std::string& path);
    const std::string& controllerPath() const { return controllerPath_; }

    // Parameters by name. An unknown name or a type mismatch is a warning (once per
    // name) and changes nothing; reads then answer the type's zero.
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    void SetBool(const std::string& name, bool value);
    // Stays set until a transition it fires consumes it, or ResetTrigger.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    float GetFloat(const std::string& name);
    int GetInteger(const std::string& name);
    bool GetBool(const std::string& name);
    bool HasParameter(const std::string& name);

    // Starts a state now (cancelling any transition) at a normalised time. False for
    // an unknown state (logged).
    bool Play(const std::string& state, float normalizedTime = 0.0f);
    // Blends into a state over `seconds`.
    bool CrossFade(const std::string& state, float seconds, float normalizedTime = 0.0f);

    float speed() const { return speed_; }
    // Multiplies every state's speed (usually 1); 0 (or below) freezes time, events and
    // transitions.
    void SetSpeed(float speed) { speed_ = speed; }

    // The current state ("" before the first step with a controller).
    std::string currentStateName() const;
    bool IsName(const std::string& state) const { return currentStateName() == state; }
    float normalizedTime() const;  // of the current state; keeps counting past 1
    float currentLength() const;   // seconds of one pass of the current state
    bool IsInTransition() const { return next_.state >= 0; }
    std::string nextStateName() const;

    // The first state behaviour of type T of this animator's states, or none.
    template <class T>
    T* GetBehaviour() {
        for (auto& list : behaviours_)
            for (auto& b : list)
                if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }

    // Looks up the animated children, components and fields again (after the hierarchy
    // changed); also done on its own when a bound target was destroyed.
    void Rebind();

    // One step of `seconds` (already scaled); the animator system calls it.
    void Step(float seconds);
    bool unscaledTime() const { return unscaledTime_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Visit(FieldVisitor& v) override;

  private:
    struct Playback {
        int state = -1;
        float time = 0.0f;  // normalised, unwrapped
        bool fresh = true;  // the next advance includes its start time
    };
    struct ParamValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };

    bool EnsureController();
    void ResetStateMachine();
    void StartState(int state, float normalizedTime);
    enum class Hook { Enter, Update, Exit };
    void RunHooks(int state, float time, Hook hook);
    AnimatorStateInfo Info(int state, float time) const;
    float StateLength(int state) const;
    float StateSpeed(int state) const;
    // The clips of a state with their weights (a blend gives two).
    struct Motion {
        const AnimationClip* clip = nullptr;
        float weight = 0.0f;
    };
    int Motions(int state, Motion out[2]) const;
    bool Advance(Playback& p, float seconds);
    bool FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t, const Playback& p, float before) const;
    bool TryTransitions(float before);
    void Fire(const AnimatorTransition& t, int from);
    void BeginTransition(int destination, float duration, float offset);
    void ApplyPose();
    int Param(const std::string& name, ParameterType type, const char* what);
    void WarnOnce(const std::string& key, const std::string& message);

    // Content fields.
    std::string controllerPath_;
    float speed_ = 1.0f;
    bool unscaledTime_ = false;
    bool keepStateOnDisable_ = false;

    std::shared_ptr<AnimatorController> controller_;
    bool loadTried_ = false;
    std::vector<ParamValue> params_;
    std::vector<bool> triggers_;
    Playback current_;
    Playback next_;
    Playback finished_;  // blended out this step
    float blendElapsed_ = 0.0f;
    float blendDuration_ = 0.0f;
    uint64_t serial_ = 0;  // bumps whenever the state changes (events check it)
    bool resetOnEnable_ = false;
    std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours_;
    std::unique_ptr<PoseBinder> binder_;
    std::vector<std::string> warned_;
};

}  // namespace engine
