// Triangle meshes as the builders make them and the writer stores them: one vertex list,
// counter-clockwise triangles seen from outside (glTF's front faces), one material each.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "tools/modelkit/palette.h"

namespace modelkit {

inline constexpr int kMaxWeights = 4;

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    Colour colour;  // sRGB, as in the palette
    // Skin influences, strongest first; unused slots have weight 0.
    std::array<uint16_t, kMaxWeights> joints{};
    std::array<float, kMaxWeights> weights{};
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    int material = 0;

    size_t triangleCount() const { return indices.size() / 3; }
};

// Moves positions by `m` and normals by its inverse transpose; a mirroring matrix also
// flips the triangles so they stay outward-wound.
void Transform(MeshData& mesh, const glm::mat4& m);
// Appends `part` moved by `m` (its material is dropped: the parts of a mesh share one).
void Append(MeshData& into, const MeshData& part, const glm::mat4& m = glm::mat4(1.0f));

struct Placed {
    MeshData mesh;
    glm::mat4 transform{1.0f};
};
MeshData Merge(const std::vector<Placed>& parts);

// Sets every vertex colour; `shade` scales it (darker planks of the same wood).
void Paint(MeshData& mesh, Colour colour, float shade = 1.0f);

// Rigid skinning: every vertex follows `joint` alone.
void Bind(MeshData& mesh, int joint);

// Blends the vertices bound to `parent` or `child` across the joint at `pivot`: along
// `axis` (pointing from the parent's side to the child's), a vertex at distance d past the
// pivot gets child weight smoothstep(-halfWidth, halfWidth, d). Only vertices within
// `reach` of the pivot change, so the other leg or arm keeps its weights.
void BlendJoint(MeshData& mesh, glm::vec3 pivot, glm::vec3 axis, float halfWidth, float reach,
                int parent, int child);

// Sorts influences strongest first, drops zero weights and scales the rest to sum to 1.
void NormaliseWeights(Vertex& v);

}  // namespace modelkit
