#pragma once
// What renderers hand to the drawing code: one mesh (or sub-mesh) with one material
// at one world pose. Pointers stay valid until the frame is drawn.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/bounds.h"

namespace engine {

class Mesh;
class Material;
class Renderer;

struct DrawItem {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    Matrix4 model{1.0f};
    Bounds bounds;  // world space
    int layer = 0;
    int sortingOrder = 0;  // blended items: higher draws later
    bool castShadows = true;
    bool receiveShadows = true;
    bool mirrored = false;  // negative scale: faces wind the other way
    const Renderer* owner = nullptr;
    // Skinned meshes: three rows of a world-space 3x4 matrix per bone. The frame
    // places every palette in one buffer and writes where into `model` (its first
    // column: first row, bone count), which skinned drawing does not otherwise use.
    const std::vector<Vector4>* palette = nullptr;
};

// The viewer of a pass, for geometry that faces the camera (particles, trails).
struct RenderView {
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    Matrix4 viewProjection{1.0f};
    bool orthographic = false;
};

}  // namespace engine
