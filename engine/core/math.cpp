/*
 * Stateless helpers for scalars, rotations and vectors. The scalar functions in Mathf carry the
 * clamping and easing that the quaternion and vector functions build on, and angles go in and out
 * in degrees while the trigonometry runs in radians. Degenerate input such as a zero axis or equal
 * endpoints mostly gets a fixed answer (identity, zero or the target) instead of a division by
 * zero.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace Mathf {

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
float InverseLerp(float a, float b, float v) {
    // Also works for a falling range: InverseLerp(10, 0, 2.5) is -7.5 / -10 = 0.75.
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
// Floor rather than truncation makes negatives wrap upwards: Repeat(-30, 360) is 330. The clamp
// catches rounding just outside the range. `length` must be positive.
float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// A triangle wave with period 2 * length: PingPong(5, 3) gives 3 - |5 - 3| = 1.
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
// From 10 to 350 the wrapped difference is 340, which becomes -20, the short way round.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}
float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself ends the motion exactly, without stepping past it and back.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed; the spring then aims at a nearer target on the line
    // below.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        // `output` was just set to the target, so the velocity becomes 0 and the next call starts
        // at rest.
        velocity = (output - originalTo) / std::max(deltaTime, 1e-6f);
    }
    return output;
}
bool Approximately(float a, float b) {
    // Relative tolerance for large values (0.001 around 1000), with a floor of 8e-6 near zero.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}
int RoundToInt(float v) {
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(std::lround(v));
}
int FloorToInt(float v) {
    return static_cast<int>(std::floor(v));
}
int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}
float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

}  // namespace Mathf

namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative angle would otherwise read back as almost 360 instead of 0.
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
}
}  // namespace

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 n = Normalized(axis);
    if (glm::dot(n, n) == 0.0f) return Quaternion(1, 0, 0, 0);
    return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}

Quaternion QuatFromEuler(const Vector3& e) {
    // The rightmost factor acts first, hence roll, pitch, yaw.
    return AngleAxis(e.y, Vec3::up) * AngleAxis(e.x, Vec3::right) * AngleAxis(e.z, Vec3::forward);
}

Vector3 EulerFromQuat(const Quaternion& qIn) {
    const Quaternion q = glm::normalize(qIn);
    const Vector3 f = q * Vec3::forward;
    const Vector3 r = q * Vec3::right;
    const Vector3 u = q * Vec3::up;
    float x, y, z;
    // For this rotation order forward.y is -sin(pitch); the clamp keeps rounding from pushing asin
    // out of its domain.
    const float sinPitch = Mathf::Clamp(-f.y, -1.0f, 1.0f);
    if (std::fabs(sinPitch) > 0.99999f) {
        // Looking straight up or down: fold roll into yaw.
        x = sinPitch > 0 ? 90.0f : -90.0f;
        // With roll taken as 0, right is (cos yaw, 0, -sin yaw). The usual formulas below divide
        // out cos(pitch), which vanishes here.
        y = std::atan2(-r.z, r.x) * Mathf::Rad2Deg;
        z = 0.0f;
    } else {
        x = std::asin(sinPitch) * Mathf::Rad2Deg;
        y = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
        z = std::atan2(r.y, u.y) * Mathf::Rad2Deg;
    }
    return {Wrap360(x), Wrap360(y), Wrap360(z)};
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    Vector3 f = Normalized(forwardIn);
    if (glm::dot(f, f) == 0.0f) return Quaternion(1, 0, 0, 0);
    Vector3 r = glm::cross(upIn, f);
    // If `up` is parallel to forward the cross product vanishes, so another axis not parallel to
    // forward takes its place.
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(std::fabs(f.y) < 0.9f ? Vec3::up : Vec3::right, f);
    r = glm::normalize(r);
    // Recomputed from the other two, so the three columns are perpendicular even when `upIn` was
    // not perpendicular to forward.
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = Normalized(from), b = Normalized(to);
    if (glm::dot(a, a) == 0.0f || glm::dot(b, b) == 0.0f) return Quaternion(1, 0, 0, 0);
    const float d = glm::dot(a, b);
    // For opposite vectors both 1 + d and the cross product below go to zero, so a half turn about
    // some perpendicular axis is built directly.
    if (d < -0.999999f) {
        Vector3 axis = glm::cross(Vec3::right, a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vec3::up, a);
        return glm::angleAxis(Mathf::PI, glm::normalize(axis));
    }
    const Vector3 c = glm::cross(a, b);
    // (1 + cos, sin * axis) points the same way as the half-angle quaternion, so normalising it is
    // enough and no trigonometry is needed.
    return glm::normalize(Quaternion(1.0f + d, c.x, c.y, c.z));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Mathf::Clamp01(t)));
}

Quaternion QuatLerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // q and -q are the same rotation; flipping one when the dot product is negative blends along
    // the shorter arc.
    const Quaternion bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(Quaternion(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t,
                                     a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t));
}

float QuatAngle(const Quaternion& a, const Quaternion& b) {
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Angles below about 0.16 degrees count as 0, which makes RotateTowards return its target
    // exactly.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = QuatAngle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; the cap at 1 prevents overshoot.
    return glm::normalize(glm::slerp(from, to, std::min(1.0f, maxDegrees / angle)));
}

float Angle(const Vector3& from, const Vector3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float a = Angle(from, to);
    // Positive when the turn runs the way AngleAxis turns about `axis`: forward to right about up
    // is +90.
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -a : a;
}

float Angle2D(const Vector2& from, const Vector2& to) {
    return Angle(Vector3(from, 0.0f), Vector3(to, 0.0f));
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}
Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}

Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::Clamp01(t);
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return Lerp(a, b, t);
    const Quaternion r = FromToRotation(a, b);
    const Quaternion part = glm::slerp(Quaternion(1, 0, 0, 0), r, t);
    // Direction and length blend separately: halfway between lengths 2 and 4 the result has length
    // 3.
    return (part * (a / la)) * (la + (lb - la) * t);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    const Vector3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                   float smoothTime, float deltaTime, float maxSpeed) {
    Vector3 out;
    // Each axis is its own spring, so maxSpeed applies per component, not to the length of the
    // velocity.
    for (int i = 0; i < 3; ++i)
        out[i] =
            Mathf::SmoothDamp(current[i], target[i], velocity[i], smoothTime, deltaTime, maxSpeed);
    return out;
}

Vector3 Normalized(const Vector3& v) {
    const float l = glm::length(v);
    // The exact zero matters: AngleAxis, LookRotation and FromToRotation compare against it to
    // detect a missing direction.
    return l > 1e-5f ? v / l : Vector3(0.0f);
}
Vector2 Normalized(const Vector2& v) {
    const float l = glm::length(v);
    return l > 1e-5f ? v / l : Vector2(0.0f);
}
Vector3 Project(const Vector3& v, const Vector3& n) {
    const float d = glm::dot(n, n);
    // Dividing by n·n means `n` need not be unit length: (3, 4, 0) onto (0, 2, 0) gives (0, 4, 0).
    return d < 1e-12f ? Vector3(0.0f) : n * (glm::dot(v, n) / d);
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
    return v - Project(v, normal);
}
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    const float l = glm::length(v);
    return l > maxLength && l > 0.0f ? v / l * maxLength : v;
}
float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}
float Distance(const Vector2& a, const Vector2& b) {
    return glm::length(a - b);
}

}  // namespace engine
