#pragma once
// Triangle meshes: positions, normals, texture coordinates and vertex colours, with
// one or more sub-meshes (one material each). Kept in memory and uploaded to the GPU
// when drawn (again after every change). Primitives are built in code; meshes from
// data come from code or from ".mesh" JSON files through Resources::Load<Mesh>:
//   {"vertices": [[x,y,z],...], "colors": [[r,g,b,a] or "#RRGGBB",...],
//    "uv": [[u,v],...], "normals": [[x,y,z],...], "triangles": [i,...]
//    or "submeshes": [[i,...], [i,...]]}
// Skinned meshes add four bone influences per vertex and the bind poses of their
// bones; a SkinnedMeshRenderer bends them by the transforms of its bone list.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/reflect.h"
#include "engine/render/bitmap.h"
#include "engine/render/bounds.h"

namespace engine {

// Shapes centred on the origin: cube 1 unit, sphere 1 wide, capsule and cylinder 2
// tall and 1 wide, cone 1 tall and 1 wide (apex up), plane 10 x 10 on XZ facing up,
// quad 1 x 1 on XY facing -Z. Front faces wind so that cross(b - a, c - a) points
// out of the surface (clockwise seen from the front, as meshes from data expect).
enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Cone, Plane, Quad };

class Mesh;

// Up to four bones moving one vertex. Indices are into the renderer's bone list;
// weights of a stored vertex sum to 1 (unused slots weigh 0).
struct BoneWeight {
    std::array<uint16_t, 4> bones{0, 0, 0, 0};
    std::array<float, 4> weights{1.0f, 0.0f, 0.0f, 0.0f};
    bool operator==(const BoneWeight&) const = default;
};

// One piece for Mesh::Combine: a sub-mesh of a mesh placed by a matrix.
struct CombineInstance {
    std::shared_ptr<const Mesh> mesh;
    int subMeshIndex = 0;
    Matrix4 transform{1.0f};  // into the combined mesh's space
};

class Mesh {
  public:
    // Most vertices and indices accepted from a file.
    static constexpr size_t kMaxVertices = 1u << 20;

    explicit Mesh(std::string name = "Mesh");
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // A new primitive mesh (free to change).
    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);
    // The shared primitive of this type (fresh per engine); do not change it.
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
    // "Cube", "Sphere", ... (case-insensitive).
    static std::optional<PrimitiveType> ParsePrimitive(std::string_view name);
    static const char* PrimitiveName(PrimitiveType type);
    static std::shared_ptr<Mesh> FromJson(const Json& json, const std::string& name,
                                          ReadContext& ctx);
    static std::shared_ptr<Mesh> LoadFile(const std::filesystem::path& file,
                                          const std::string& name);
    std::shared_ptr<Mesh> Clone() const;
    // One mesh from the pieces: each piece becomes a sub-mesh of its own, or all of
    // them one sub-mesh with `mergeSubMeshes`. Pieces without a mesh or with a
    // sub-mesh index out of range are skipped (logged).
    static std::shared_ptr<Mesh> Combine(const std::vector<CombineInstance>& pieces,
                                         bool mergeSubMeshes = true,
                                         std::string name = "Combined Mesh");

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Color32>& colors() const { return colors_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    struct SubMesh {
        uint32_t start = 0;  // first index
        uint32_t count = 0;  // indices (three per triangle)
    };
    const std::vector<SubMesh>& subMeshes() const { return subMeshes_; }
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }

    // Skin: empty for rigid meshes, else one entry per vertex.
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    // Inverse bind matrices, one per bone: mesh space -> that bone's space at rest.
    const std::vector<Matrix4>& bindposes() const { return bindposes_; }
    bool skinned() const { return !boneWeights_.empty(); }
    // The highest bone index any vertex uses (-1 without a skin).
    int maxBoneIndex() const { return maxBoneIndex_; }
    // One per vertex (others are ignored, logged); weights are normalised, a vertex
    // with no weight at all follows its first bone. An empty list removes the skin.
    void SetBoneWeights(std::vector<BoneWeight> weights);
    void SetBindposes(std::vector<Matrix4> bindposes);

    // Setting vertices resizes the other channels to match (normals up, uv 0, white,
    // first bone).
    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> n);
    void SetUV(std::vector<Vector2> uv);
    void SetColors(std::vector<Color32> c);
    void SetColors(const std::vector<Color>& c);
    // One sub-mesh; indices outside the vertices are dropped with their triangle (logged).
    void SetTriangles(std::vector<uint32_t> indices);
    // Several sub-meshes, each a triangle list.
    void SetSubMeshes(const std::vector<std::vector<uint32_t>>& lists);
    // Everything at once, without checks (dynamic geometry such as particles).
    void SetRaw(std::vector<Vector3> v, std::vector<Vector3> n, std::vector<Vector2> uv,
                std::vector<Color32> c, std::vector<uint32_t> indices);
    void Clear();

    void RecalculateNormals();  // smooth per vertex, area weighted
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }

    // Unique per mesh for the process; version bumps on every change.
    uint64_t serial() const { return serial_; }
    uint64_t version() const { return version_; }
    // Where it came from: a primitive's name or a resource path (for saving fields).
    std::string source;

  private:
    void Changed() { ++version_; }
    void FitChannels();

    std::string name_;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color32> colors_;
    std::vector<uint32_t> indices_;
    std::vector<SubMesh> subMeshes_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4> bindposes_;
    int maxBoneIndex_ = -1;
    Bounds bounds_;
    uint64_t serial_ = 0;
    uint64_t version_ = 1;
};

}  // namespace engine
