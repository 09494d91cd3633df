#pragma once
// The kinds of value a tween can drive and how each is packed into four floats.
#include <cmath>
#include <cstdint>

#include "engine/core/color.h"
#include "engine/core/math.h"

namespace engine {

enum class TweenValueKind : uint8_t { None, Float, Int, Vector2, Vector3, Color, Rotation };

template <class T>
struct TweenValue;  // float, int, Vector2, Vector3, Color, Quaternion

template <>
struct TweenValue<float> {
    static constexpr TweenValueKind kKind = TweenValueKind::Float;
    static Vector4 Pack(float v) { return {v, 0, 0, 0}; }
    static float Unpack(const Vector4& p) { return p.x; }
};
// Integers move as floats and round half away from zero, so 0 -> 10 ends on 10.
template <>
struct TweenValue<int> {
    static constexpr TweenValueKind kKind = TweenValueKind::Int;
    static Vector4 Pack(int v) { return {static_cast<float>(v), 0, 0, 0}; }
    static int Unpack(const Vector4& p) { return static_cast<int>(std::lround(p.x)); }
};
template <>
struct TweenValue<Vector2> {
    static constexpr TweenValueKind kKind = TweenValueKind::Vector2;
    static Vector4 Pack(const Vector2& v) { return {v.x, v.y, 0, 0}; }
    static Vector2 Unpack(const Vector4& p) { return {p.x, p.y}; }
};
template <>
struct TweenValue<Vector3> {
    static constexpr TweenValueKind kKind = TweenValueKind::Vector3;
    static Vector4 Pack(const Vector3& v) { return {v.x, v.y, v.z, 0}; }
    static Vector3 Unpack(const Vector4& p) { return {p.x, p.y, p.z}; }
};
template <>
struct TweenValue<Color> {
    static constexpr TweenValueKind kKind = TweenValueKind::Color;
    static Vector4 Pack(const Color& c) { return {c.r, c.g, c.b, c.a}; }
    static Color Unpack(const Vector4& p) { return {p.x, p.y, p.z, p.w}; }
};
// Rotations take the shortest way (spherical interpolation).
template <>
struct TweenValue<Quaternion> {
    static constexpr TweenValueKind kKind = TweenValueKind::Rotation;
    static Vector4 Pack(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
    static Quaternion Unpack(const Vector4& p) { return Quaternion(p.w, p.x, p.y, p.z); }
};

template <class T>
concept TweenableValue = requires {
    TweenValue<T>::kKind;
};

}  // namespace engine
