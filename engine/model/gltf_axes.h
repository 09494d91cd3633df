#pragma once
// Internal to engine/model: glTF's right-handed axes to ours by mirroring X (see model.h).
#include "engine/core/color.h"
#include "engine/core/math.h"

namespace engine::gltf {

inline Vector3 ToEngine(const Vector3& v) {
    return {-v.x, v.y, v.z};
}
// From glTF's (x, y, z, w) order.
inline Quaternion ToEngineRotation(float x, float y, float z, float w) {
    return Quaternion(w, x, -y, -z);
}
// M' = S M S with S = diag(-1, 1, 1, 1).
inline Matrix4 ToEngine(const Matrix4& m) {
    Matrix4 r = m;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            if ((c == 0) != (row == 0)) r[c][row] = -r[c][row];
    return r;
}
// A linear channel (glTF colours) to our gamma-space ones.
inline float ToGamma(float linear) {
    if (linear <= 0.0f) return 0.0f;
    if (linear <= 0.0031308f) return linear * 12.92f;
    if (linear >= 1.0f) return linear;  // over-bright emission stays over-bright
    return 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

}  // namespace engine::gltf
