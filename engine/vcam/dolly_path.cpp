/*
 * Evaluates a track of waypoints. A query is brought into range by Standardize, converted to path
 * units by ToPathUnits, evaluated in local space and then taken to world space. Distance and
 * normalised units rely on a table of accumulated world lengths, which RefreshDistances rebuilds
 * when its inputs change, so it has to run before distances_ is read.
 */
#include "engine/vcam/dolly_path.h"

#include <algorithm>
#include <cmath>

namespace engine {

RAILSHOT_REGISTER_COMPONENT(DollyPath);

void DollyPath::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("waypoints", waypoints)("looped", looped)("smooth", smooth)("resolution", resolution);
}

float DollyPath::MaxPos() const {
    const int n = waypointCount();
    if (n < 2) return 0.0f;
    // A looped path has one more segment, from the last waypoint back to the first: four waypoints
    // give 4 looped and 3 open.
    return static_cast<float>(looped ? n : n - 1);
}

const Waypoint& DollyPath::At(int i) const {
    const int n = waypointCount();
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again: -1 of 4 becomes 3.
    if (looped) return waypoints[static_cast<size_t>(((i % n) + n) % n)];
    return waypoints[static_cast<size_t>(std::clamp(i, 0, n - 1))];
}

// Neighbours of an open path's ends are mirrored, so the curve leaves its ends straight.
Vector3 DollyPath::Phantom(int i) const {
    const int n = waypointCount();
    // Needs at least two waypoints; the callers return early with fewer. Points at 0 and 3 give a
    // neighbour at -3.
    if (!looped && i < 0) return 2.0f * waypoints[0].position - waypoints[1].position;
    if (!looped && i >= n) return 2.0f * waypoints[n - 1].position - waypoints[n - 2].position;
    return At(i).position;
}

float DollyPath::WrapUnits(float u) const {
    const float max = MaxPos();
    if (max <= 0.0f) return 0.0f;
    if (looped) return Mathf::Repeat(u, max);
    return std::clamp(u, 0.0f, max);
}

namespace {
void Segment(float u, float max, int& seg, float& t) {
    // The upper clamp puts the very end on the last segment: u = 3 with max = 3 gives segment 2
    // and t = 1, not a segment that does not exist.
    seg = std::clamp(static_cast<int>(std::floor(u)), 0, std::max(static_cast<int>(max) - 1, 0));
    t = u - static_cast<float>(seg);
}
}  // namespace

Vector3 DollyPath::LocalPosition(float u) const {
    const int n = waypointCount();
    if (n == 0) return Vec3::zero;
    if (n == 1) return waypoints[0].position;
    u = WrapUnits(u);
    int seg = 0;
    float t = 0.0f;
    Segment(u, MaxPos(), seg, t);
    const Vector3 p1 = At(seg).position, p2 = At(seg + 1).position;
    if (!smooth) return p1 + (p2 - p1) * t;
    const Vector3 p0 = Phantom(seg - 1), p3 = Phantom(seg + 2);
    const float t2 = t * t, t3 = t2 * t;
    // Gives p1 at t = 0 and p2 at t = 1, so the curve passes through the waypoints; p0 and p3 only
    // shape it.
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

Vector3 DollyPath::LocalTangent(float u) const {
    const int n = waypointCount();
    if (n < 2) return Vec3::zero;
    u = WrapUnits(u);
    int seg = 0;
    float t = 0.0f;
    Segment(u, MaxPos(), seg, t);
    const Vector3 p1 = At(seg).position, p2 = At(seg + 1).position;
    if (!smooth) return p2 - p1;
    const Vector3 p0 = Phantom(seg - 1), p3 = Phantom(seg + 2);
    // This is the derivative of the polynomial in LocalPosition, so the two must be changed
    // together.
    return 0.5f * ((p2 - p0) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t +
                   3.0f * (3.0f * p1 - p0 - 3.0f * p2 + p3) * t * t);
}

float DollyPath::Roll(float u) const {
    const int n = waypointCount();
    if (n == 0) return 0.0f;
    if (n == 1) return waypoints[0].roll;
    int seg = 0;
    float t = 0.0f;
    Segment(WrapUnits(u), MaxPos(), seg, t);
    return Mathf::LerpAngle(At(seg).roll, At(seg + 1).roll, t);
}

void DollyPath::RefreshDistances() {
    const int res = std::max(resolution, 1);
    // The table is in world units, so moving or scaling the path object must invalidate it as
    // well.
    const uint64_t version = transform() ? transform()->version() : 0;
    if (!distances_.empty() && cachedWaypoints_ == waypoints && cachedLooped_ == looped &&
        cachedSmooth_ == smooth && cachedResolution_ == res && cachedTransform_ == version)
        return;
    cachedWaypoints_ = waypoints;
    cachedLooped_ = looped;
    cachedSmooth_ = smooth;
    cachedResolution_ = res;
    cachedTransform_ = version;
    const int steps = static_cast<int>(MaxPos()) * res;
    // The table starts with a single 0, so back() is valid even with no segments. Four open
    // waypoints at resolution 20 give 60 steps and 61 entries.
    distances_.assign(1, 0.0f);
    Transform* t = transform();
    auto world = [&](float u) {
        return t ? t->TransformPoint(LocalPosition(u)) : LocalPosition(u);
    };
    Vector3 previous = world(0.0f);
    for (int i = 1; i <= steps; ++i) {
        const Vector3 p = world(static_cast<float>(i) / static_cast<float>(res));
        // Adds up straight chords between samples, so a curve measures slightly short and a higher
        // resolution comes closer.
        distances_.push_back(distances_.back() + Distance(previous, p));
        previous = p;
    }
}

float DollyPath::PathLength() {
    RefreshDistances();
    return distances_.back();
}

float DollyPath::Standardize(float pos, PathUnits units) {
    const float max = units == PathUnits::PathUnits  ? MaxPos()
                      : units == PathUnits::Distance ? PathLength()
                                                     : (MaxPos() > 0.0f ? 1.0f : 0.0f);
    if (max <= 0.0f) return 0.0f;
    if (looped) {
        const float r = Mathf::Repeat(pos, max);
        // Guards against rounding that leaves the wrapped value at max; the start is the same
        // point.
        return r >= max ? 0.0f : r;
    }
    return std::clamp(pos, 0.0f, max);
}

float DollyPath::ToPathUnits(float pos, PathUnits from) {
    if (from == PathUnits::PathUnits) return pos;
    RefreshDistances();
    const float length = distances_.back();
    if (length <= 0.0f) return 0.0f;
    float d = from == PathUnits::Normalized ? pos * length : pos;
    d = looped ? Mathf::Repeat(d, length) : std::clamp(d, 0.0f, length);
    // Finds the first sample beyond d and interpolates from the one before it. With resolution 2
    // and distances 0, 1, 3, d = 2 gives k = 1 and f = 0.5, so (1 + 0.5) / 2 = 0.75 path units. At
    // the full length no sample lies beyond, which means the end.
    const auto hi = std::upper_bound(distances_.begin(), distances_.end(), d);
    if (hi == distances_.end()) return MaxPos();
    const size_t k = static_cast<size_t>(hi - distances_.begin()) - 1;
    const float span = distances_[k + 1] - distances_[k];
    const float f = span > 0.0f ? (d - distances_[k]) / span : 0.0f;
    return (static_cast<float>(k) + f) / static_cast<float>(cachedResolution_);
}

float DollyPath::FromPathUnits(float u, PathUnits to) {
    if (to == PathUnits::PathUnits) return u;
    RefreshDistances();
    const float length = distances_.back();
    if (length <= 0.0f) return 0.0f;
    const float scaled = WrapUnits(u) * static_cast<float>(cachedResolution_);
    // The inverse of the lookup above: 0.75 path units at resolution 2 scale to 1.5, halfway
    // between samples 1 and 2. The minimum keeps the path's end on the last entry, which has no
    // successor.
    const size_t k = std::min(static_cast<size_t>(std::floor(scaled)), distances_.size() - 1);
    const float d =
        k + 1 < distances_.size()
            ? distances_[k] + (distances_[k + 1] - distances_[k]) * (scaled - static_cast<float>(k))
            : distances_[k];
    return to == PathUnits::Normalized ? d / length : d;
}

Vector3 DollyPath::EvaluatePosition(float pos, PathUnits units) {
    const float u = ToPathUnits(Standardize(pos, units), units);
    const Vector3 local = LocalPosition(u);
    return transform() ? transform()->TransformPoint(local) : local;
}

Vector3 DollyPath::EvaluateTangent(float pos, PathUnits units) {
    const float u = ToPathUnits(Standardize(pos, units), units);
    const Vector3 local = LocalTangent(u);
    return Normalized(transform() ? transform()->TransformVector(local) : local);
}

Quaternion DollyPath::EvaluateOrientation(float pos, PathUnits units) {
    const float u = ToPathUnits(Standardize(pos, units), units);
    const Quaternion base = transform() ? transform()->rotation() : Quaternion(1, 0, 0, 0);
    // u is already in path units, the default of EvaluateTangent, so the original units must not
    // be passed along again.
    const Vector3 forward = EvaluateTangent(u);
    // Without a direction there is nothing to look along, so the path object's own rotation is
    // used.
    if (glm::dot(forward, forward) < 1e-12f) return base;
    const Vector3 up = base * Vec3::up;
    // Roll is multiplied on the right, so it turns about the path's direction rather than the
    // world's forward axis.
    return LookRotation(forward, up) * AngleAxis(Roll(u), Vec3::forward);
}

std::vector<Vector3> DollyPath::Polyline(int perSegment) {
    std::vector<Vector3> out;
    const float max = MaxPos();
    // Three segments at 10 each give 30 steps and 31 points. With no segments one point is
    // returned, and on a looped path the last sample wraps to the start and closes the line.
    const int steps = std::max(static_cast<int>(max) * std::max(perSegment, 1), 0);
    for (int i = 0; i <= steps; ++i)
        out.push_back(EvaluatePosition(steps == 0 ? 0.0f : max * static_cast<float>(i) / steps));
    return out;
}

}  // namespace engine
