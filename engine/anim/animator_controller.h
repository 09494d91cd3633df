#pragma once
// An animation controller: parameters, states playing clips (or a 1D blend of
// clips), transitions with conditions, exit times and blend durations, transitions
// from any state, and the default state. Content, loaded by path through
// Resources::Load<AnimatorController>("Entities/Animation/Fps/fps_m4a1") (".json"),
// cached and shared by every animator using it.
//
// {"parameters": [{"name": "b_aim", "type": "bool", "default": false},
//                 {"name": "t_roll", "type": "trigger"}, {"name": "f_speed", "type": "float"}],
//  "clips": [{"name": "idle", ...clip...}, "Entities/Animation/Clips/shared_clip",
//            "Entities/Models/ch_humanoid#walk",
//            {"source": "Entities/Models/ch_humanoid#shoot", "name": "fire", "loop": true,
//             "events": [{"time": 0, "function": "DoShoting"}]}],
//  "defaultState": "Idle",
//  "states": [{"name": "Idle", "clip": "idle", "speed": 1, "speedParameter": "f_speed",
//              "behaviours": [{"type": "SomeStateBehaviour", <fields>}],
//              "transitions": [{"to": "Shoot", "conditions": [{"parameter": "b_aim", "mode":
//              "if"}],
//                               "hasExitTime": false, "exitTime": 0.9, "duration": 0.1,
//                               "offset": 0}]},
//             {"name": "Move", "blend": {"parameter": "f_speed",
//                                        "motions": [{"clip": "walk", "threshold": 0},
//                                                    {"clip": "run", "threshold": 1}]}}],
//  "anyState": [{"to": "Die", "conditions": [{"parameter": "t_die", "mode": "if"}],
//                "canTransitionToSelf": false}]}
// Condition modes: if, ifNot (bool, trigger), greater, less (float, int), equals,
// notEqual (int, float). A transition "to": "Exit" returns to the default state.
// A clip named "<model path>#<clip>" is that animation of a glTF model (engine/model),
// known to the states by its own name ("walk"); its curves follow the model's node paths,
// so the animator sits on the model's root object.
// Durations are seconds; exit times and offsets are normalised (1 = one pass of the clip).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

enum class ParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct TransitionCondition {
    int parameter = -1;  // index in the controller's parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    static constexpr int kExit = -1;
    int destination = kExit;  // state index, or kExit (the default state)
    std::vector<TransitionCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalised; below 1 on a looping clip it applies every pass
    float duration = 0.0f;  // seconds of blending
    float offset = 0.0f;    // normalised start time in the destination
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct BlendMotion {
    std::shared_ptr<AnimationClip> clip;
    float threshold = 0.0f;
};

struct StateBehaviourEntry {
    std::string type;
    Json fields;  // without "type"
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // none for an empty state (1 s long) or a blend
    std::vector<BlendMotion> blend;       // by ascending threshold
    int blendParameter = -1;              // float parameter choosing the blend
    float speed = 1.0f;
    int speedParameter = -1;  // float parameter multiplying the speed, or -1
    std::vector<AnimatorTransition> transitions;
    std::vector<StateBehaviourEntry> behaviours;
};

class AnimatorController {
  public:
    const std::string& path() const { return path_; }
    // The last part of the path ("fps_m4a1"), which clip names may be prefixed with
    // ("fps_m4a1@shoot").
    std::string name() const;
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& anyStateTransitions() const { return anyState_; }
    int defaultState() const { return defaultState_; }  // -1 only when there are no states
    const std::vector<std::shared_ptr<AnimationClip>>& clips() const { return clips_; }

    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    // A clip of this controller by name (clips are shared: events added reach every
    // animator playing it); none when absent.
    std::shared_ptr<AnimationClip> FindClip(std::string_view name) const;

    // Errors name `file` and the JSON path; the bad piece is skipped or defaulted.
    static std::shared_ptr<AnimatorController> FromJson(const Json& j, const std::string& file,
                                                        const std::string& path);

  private:
    std::string path_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> anyState_;
    std::vector<std::shared_ptr<AnimationClip>> clips_;
    std::unordered_map<std::string, int> stateIndex_;
    std::unordered_map<std::string, int> parameterIndex_;
    int defaultState_ = -1;
};

}  // namespace engine
