#pragma once
// An animation clip: a length, a loop flag, curves on the animated object's
// hierarchy and events that call methods by name on the animator's object.
// Clips belong to controllers and are shared by every animator playing them, so
// events added at run time reach all of those animators.
//
// JSON:
//   {"name": "shoot", "length": 0.25, "loop": true,
//    "events": [{"time": 0.05, "function": "DoShoting", "parameter": "x"}],
//    "curves": [{"path": "arm/hand", "property": "localPosition", "interp": "smooth",
//                "keys": [[0, [0, 0, 0]], [0.25, [0, 0.1, 0]]]}]}
// Properties: localPosition(.x|.y|.z), localEulerAngles(.x|.y|.z) (degrees; also
// "localRotation"), localQuaternion(.x|.y|.z|.w) (a unit quaternion, normalised after
// sampling; takes over from Euler curves on the same object), localScale(.x|.y|.z),
// anchoredPosition(.x|.y), sizeDelta(.x|.y), active, and "<ComponentType>.<field>" for a float,
// int, bool, vector or colour field of any component (".x" ... ".w" or ".r" ... ".a" picks one
// channel). Keys: [time, value], [time, value, inSlope, outSlope] or {"time", "value", "in",
// "out"}; a value may be a list for a vector property.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/reflect.h"

namespace engine {

struct AnimationEvent {
    float time = 0.0f;     // seconds from the clip start, within [0, length]
    std::string function;  // method name, called through the components' message tables
    MessageArg parameter;  // text, int, float or nothing
    uint64_t id = 0;       // given by the clip

    // The text parameter, or empty.
    std::string text() const;
};

enum class TrackProperty {
    PositionX,
    PositionY,
    PositionZ,
    EulerX,
    EulerY,
    EulerZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    AnchoredX,
    AnchoredY,
    SizeX,
    SizeY,
    Active,
    Field,
    QuatX,
    QuatY,
    QuatZ,
    QuatW,
};

struct ClipTrack {
    std::string path;  // child path from the animator's object ("" is the object itself)
    TrackProperty property = TrackProperty::PositionX;
    std::string componentType;  // Field only
    std::string field;          // Field only
    int channel = -1;           // Field only: -1 the whole scalar field, else 0..3
    AnimationCurve curve;

    std::string Describe() const;  // "arm/hand:localPosition.y"
    bool isEuler() const {
        return property == TrackProperty::EulerX || property == TrackProperty::EulerY ||
               property == TrackProperty::EulerZ;
    }
    bool isQuaternion() const {
        return property >= TrackProperty::QuatX && property <= TrackProperty::QuatW;
    }
};

class AnimationClip;

// Clips kept inside other resources, named "<resource path>#<clip name>"
// ("Entities/Models/ch_humanoid#walk" is the model's "walk"). The module owning such
// resources registers the source (engine/model for models); it answers none with the
// reason in `error` when the resource or the clip is missing.
using EmbeddedClipSource = std::function<std::shared_ptr<AnimationClip>(
    const std::string& resource, const std::string& clip, std::string& error)>;
void SetEmbeddedClipSource(EmbeddedClipSource source);
// `name` holds a '#'; none (with the reason in `error`) when it names no clip.
std::shared_ptr<AnimationClip> LoadEmbeddedClip(const std::string& name, std::string& error);

class AnimationClip {
  public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length, bool loop)
        : name_(std::move(name)), length_(length), loop_(loop) {}

    const std::string& name() const { return name_; }
    // Seconds; never below one 60 Hz frame.
    float length() const { return length_; }
    bool loop() const { return loop_; }

    const std::vector<ClipTrack>& tracks() const { return tracks_; }
    void AddTrack(ClipTrack track);

    // Events in time order (equal times keep the order they were added in).
    const std::vector<AnimationEvent>& events() const { return events_; }
    // Adds an event (its time is kept within the clip) and answers its id.
    uint64_t AddEvent(AnimationEvent event);
    // Removes the matching events; answers how many.
    int RemoveEvents(const std::function<bool(const AnimationEvent&)>& match);
    int RemoveEventsWithParameter(const std::string& text);
    bool HasEvent(uint64_t id) const;

    // Reads a clip; errors name ctx.file and the JSON path and skip the bad piece. With a
    // `base`, the clip starts as a copy of it (tracks, events, loop, length) and `j` adds
    // to it: a model's clip given events of its own without touching the shared one.
    static std::shared_ptr<AnimationClip> FromJson(const Json& j, ReadContext& ctx,
                                                   const std::string& fallbackName,
                                                   const AnimationClip* base = nullptr);

  private:
    std::string name_;
    float length_ = 1.0f;
    bool loop_ = false;
    std::vector<ClipTrack> tracks_;
    std::vector<AnimationEvent> events_;
    uint64_t nextEventId_ = 1;
};

}  // namespace engine
