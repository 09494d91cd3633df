#pragma once
// The six planes of a view volume, for culling boxes against a camera or a light.
#include <array>

#include "engine/render/bounds.h"

namespace engine {

class Frustum {
  public:
    Frustum() = default;
    // From a projection * view matrix (clip space z in -1..1).
    explicit Frustum(const Matrix4& viewProjection);
    // False only when the box lies wholly outside one plane.
    bool Intersects(const Bounds& b) const;

  private:
    std::array<Vector4, 6> planes_{};  // inside: dot(xyz, p) + w >= 0
};

inline Frustum::Frustum(const Matrix4& m) {
    const glm::mat4 t = glm::transpose(m);
    planes_ = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (auto& p : planes_) {
        const float len = glm::length(Vector3(p));
        if (len > 0.0f) p /= len;
    }
}

inline bool Frustum::Intersects(const Bounds& b) const {
    for (const auto& p : planes_) {
        const Vector3 n(p);
        const float r =
            b.extents.x * std::abs(n.x) + b.extents.y * std::abs(n.y) + b.extents.z * std::abs(n.z);
        if (glm::dot(n, b.center) + p.w < -r) return false;
    }
    return true;
}

}  // namespace engine
