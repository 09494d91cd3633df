#pragma once
// A scalar curve over time: keys with values and slopes, sampled by cubic Hermite
// interpolation; linear and smooth curves differ in the slopes they give their keys,
// constant curves hold each key until the next.
#include <vector>

#include "engine/core/reflect.h"

namespace engine {

struct Keyframe {
    float time = 0.0f;  // seconds from the clip start
    float value = 0.0f;
    float inSlope = 0.0f;   // value units per second, arriving at the key
    float outSlope = 0.0f;  // leaving the key
};

enum class CurveInterpolation {
    Linear,    // straight segments
    Smooth,    // slopes from the neighbours (flat at the ends)
    Constant,  // each key holds until the next
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    // Keys sorted by time; slopes filled in from `interpolation` unless `explicitSlopes`.
    AnimationCurve(std::vector<Keyframe> keys, CurveInterpolation interpolation,
                   bool explicitSlopes = false);

    // Value at `time` seconds; the end keys hold outside the keys' range.
    float Evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }
    float lastTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }
    CurveInterpolation interpolation() const { return interpolation_; }

  private:
    std::vector<Keyframe> keys_;
    CurveInterpolation interpolation_ = CurveInterpolation::Linear;
    bool explicitSlopes_ = false;
};

// Reads "linear" / "smooth" / "constant"; none for anything else.
bool ParseInterpolation(const Json& j, CurveInterpolation& out);

}  // namespace engine
