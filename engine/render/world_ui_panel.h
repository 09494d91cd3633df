#pragma once
// A canvas placed in the world (health bars over characters): what it painted, in its
// own plane, and where that plane stands. Each camera draws it in its 3D pass, hidden
// by what stands in front; a panel that faces the camera turns with each camera.
#include "engine/core/math.h"
#include "engine/render/ui_painter.h"

namespace engine {

class Camera;

struct WorldUiPanel {
    // Positions in the canvas's local units (UI units, origin at its pivot).
    UiPainter painter{Vector2(0.0f)};
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 scale{1.0f};  // metres per UI unit, usually about 0.01
    bool faceCamera = false;
    int layer = 0;  // cameras draw it when their culling mask holds this layer

    // Plane to world, as seen by this camera.
    Matrix4 ModelFor(const Camera& camera) const;
};

}  // namespace engine
