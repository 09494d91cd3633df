#pragma once
// A half-line in world space: cameras make them from screen points, physics casts them.
#include "engine/core/math.h"

namespace engine {

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};  // unit length

    Ray() = default;
    // The direction is normalised (a zero direction becomes +Z).
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(Normalized(d)) {
        if (direction == Vector3(0.0f)) direction = Vec3::forward;
    }
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
