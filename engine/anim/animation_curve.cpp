/*
 * Samples one scalar value over time from a sorted list of keys. The constructor sorts the keys
 * and, unless slopes were given, works them out from the neighbours; Evaluate then finds the two
 * keys around a time and blends them. It relies on that sorting for its search.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, CurveInterpolation interpolation,
                               bool explicitSlopes)
    : keys_(std::move(keys)), interpolation_(interpolation), explicitSlopes_(explicitSlopes) {
    // A stable sort keeps keys of equal time in the order given, so a jump written as two keys at
    // one time keeps its direction.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    if (explicitSlopes || interpolation_ == CurveInterpolation::Constant) return;
    const size_t n = keys_.size();
    for (size_t i = 0; i < n; ++i) {
        Keyframe& k = keys_[i];
        // The lower bound on the time step avoids a division by zero when two keys share a time.
        const float inSeg =
            i > 0 ? (k.value - keys_[i - 1].value) / std::max(k.time - keys_[i - 1].time, 1e-6f)
                  : 0.0f;
        const float outSeg =
            i + 1 < n ? (keys_[i + 1].value - k.value) / std::max(keys_[i + 1].time - k.time, 1e-6f)
                      : 0.0f;
        if (interpolation_ == CurveInterpolation::Linear) {
            k.inSlope = inSeg;
            k.outSlope = outSeg;
        } else {
            // Interior keys take the mean of both sides; end keys stay flat.
            const float s = (i > 0 && i + 1 < n) ? 0.5f * (inSeg + outSeg) : 0.0f;
            k.inSlope = k.outSlope = s;
        }
    }
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The returns above leave a time strictly between the end keys, so `hi` has a key before it
    // and is never end().
    const auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *hi;
    const Keyframe& a = *(hi - 1);
    if (interpolation_ == CurveInterpolation::Constant) return a.value;
    const float span = b.time - a.time;
    if (span <= 1e-6f) return b.value;
    const float t = (time - a.time) / span;
    if (interpolation_ == CurveInterpolation::Linear && !explicitSlopes_)
        return a.value + (b.value - a.value) * t;
    // Cubic Hermite weights. Slopes are per second while t runs from 0 to 1, so they are scaled by
    // the span. At t = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125.
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t;
    const float h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    return h00 * a.value + h10 * span * a.outSlope + h01 * b.value + h11 * span * b.inSlope;
}

// Leaves `out` untouched on failure, so the caller's default stands.
bool ParseInterpolation(const Json& j, CurveInterpolation& out) {
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if (s == "linear")
        out = CurveInterpolation::Linear;
    else if (s == "smooth")
        out = CurveInterpolation::Smooth;
    else if (s == "constant")
        out = CurveInterpolation::Constant;
    else
        return false;
    return true;
}

}  // namespace engine
