/*
 * Holds triangle mesh data in plain arrays and keeps them consistent with each other. Vertices
 * come first: setting them resizes the other per-vertex channels, and the setters for normals,
 * texture coordinates, colours and bone weights reject a list of another length. Index lists from
 * setters, files and Combine go through SetSubMeshes, which drops bad triangles; SetRaw stores its
 * indices as given. Each change raises the version, while the serial is fixed at construction.
 * LoadFile parses JSON and hands it to FromJson, which builds the mesh through the same setters.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {
namespace {

// Atomic, so meshes created on several threads still get different serials.
std::atomic<uint64_t> nextSerial{1};

// The value itself is not needed; initialising it is what registers LoadFile for ".mesh" files.
[[maybe_unused]] const bool registered = [] {
    Resources::RegisterLoader<Mesh>({".mesh"}, Mesh::LoadFile);
    return true;
}();

}  // namespace

Mesh::Mesh(std::string name) : name_(std::move(name)), serial_(nextSerial++) {}

// Copies the arrays, so changing either mesh leaves the other alone. The copy gets its own serial
// from the constructor, and its version starts again at 1.
std::shared_ptr<Mesh> Mesh::Clone() const {
    auto m = std::make_shared<Mesh>(name_);
    m->vertices_ = vertices_;
    m->normals_ = normals_;
    m->uv_ = uv_;
    m->colors_ = colors_;
    m->indices_ = indices_;
    m->subMeshes_ = subMeshes_;
    m->boneWeights_ = boneWeights_;
    m->bindposes_ = bindposes_;
    m->maxBoneIndex_ = maxBoneIndex_;
    m->bounds_ = bounds_;
    m->source = source;
    return m;
}

// Gathers everything in local arrays and moves them into the result at the end. Bone weights and
// bind poses are not carried over, so the result is rigid. If every piece is skipped, it has no
// vertices and no sub-meshes.
std::shared_ptr<Mesh> Mesh::Combine(const std::vector<CombineInstance>& pieces, bool mergeSubMeshes,
                                    std::string name) {
    auto out = std::make_shared<Mesh>(std::move(name));
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<Color32> c;
    std::vector<std::vector<uint32_t>> lists;
    for (size_t p = 0; p < pieces.size(); ++p) {
        const CombineInstance& piece = pieces[p];
        // A skipped piece adds no sub-mesh, so without merging the later ones move down: if piece
        // 1 of 0 to 2 is skipped, piece 2 becomes sub-mesh 1.
        if (!piece.mesh || piece.subMeshIndex < 0 ||
            piece.subMeshIndex >= piece.mesh->subMeshCount()) {
            Log::Error("mesh \"{}\": piece {} has no mesh or no sub-mesh {}; skipped", out->name(),
                       p, piece.subMeshIndex);
            continue;
        }
        const Mesh& m = *piece.mesh;
        // Indices count from 0 within their own mesh; this offset moves them to the copied
        // vertices. After a piece with 24 vertices, index 3 becomes 27.
        const uint32_t base = static_cast<uint32_t>(v.size());
        // The inverse transpose keeps normals perpendicular under uneven scale. A scale of (2, 1,
        // 1) multiplies them by (0.5, 1, 1), and Normalized then restores unit length.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(piece.transform)));
        // Copies all vertices of the mesh, even those the chosen sub-mesh does not use, so one
        // offset fits every index. Reading the other channels at i relies on FitChannels having
        // matched their lengths.
        for (size_t i = 0; i < m.vertices_.size(); ++i) {
            v.push_back(Vector3(piece.transform * Vector4(m.vertices_[i], 1.0f)));
            n.push_back(Normalized(normalMatrix * m.normals_[i]));
            uv.push_back(m.uv_[i]);
            c.push_back(m.colors_[i]);
        }
        // When merging, only the first accepted piece opens a list; the others append to it.
        if (lists.empty() || !mergeSubMeshes) lists.emplace_back();
        const SubMesh& sm = m.subMeshes_[static_cast<size_t>(piece.subMeshIndex)];
        // A mirroring matrix turns faces inside out; the winding turns back with it.
        const bool mirrored = glm::determinant(glm::mat3(piece.transform)) < 0.0f;
        for (uint32_t k = sm.start; k + 2 < sm.start + sm.count; k += 3) {
            const uint32_t a = base + m.indices_[k], b = base + m.indices_[k + 1],
                           d = base + m.indices_[k + 2];
            if (mirrored)
                lists.back().insert(lists.back().end(), {a, d, b});
            else
                lists.back().insert(lists.back().end(), {a, b, d});
        }
    }
    out->vertices_ = std::move(v);
    out->normals_ = std::move(n);
    out->uv_ = std::move(uv);
    out->colors_ = std::move(c);
    // The vertices must already be in place, since SetSubMeshes checks the indices against them.
    out->SetSubMeshes(lists);
    out->RecalculateBounds();
    return out;
}

// Cuts or pads each channel at its end and keeps the values before it. Going from 4 to 6 vertices
// keeps four normals and adds two pointing up. Bone weights stay empty on a rigid mesh, because a
// non-empty list is what makes it skinned.
void Mesh::FitChannels() {
    const size_t n = vertices_.size();
    normals_.resize(n, Vec3::up);
    uv_.resize(n, Vector2(0.0f));
    colors_.resize(n, Color32{255, 255, 255, 255});
    if (!boneWeights_.empty()) boneWeights_.resize(n);
}

// A rejected list leaves the old skin untouched. An empty one passes the length check and sets
// maxBoneIndex_ back to -1.
void Mesh::SetBoneWeights(std::vector<BoneWeight> w) {
    if (!w.empty() && w.size() != vertices_.size()) {
        Log::Error("mesh \"{}\": {} bone weights for {} vertices ignored", name_, w.size(),
                   vertices_.size());
        return;
    }
    int highest = -1;
    for (BoneWeight& b : w) {
        float sum = 0.0f;
        for (float& x : b.weights) {
            if (!(x > 0.0f) || !std::isfinite(x)) x = 0.0f;  // negatives and NaN weigh nothing
            sum += x;
        }
        // Weights {2, 1, 1, -1} have become {2, 1, 1, 0} with sum 4, and are stored as {0.5, 0.25,
        // 0.25, 0}. A sum of 0 cannot be divided by, so the first slot takes the full weight.
        if (sum <= 0.0f)
            b.weights = {1.0f, 0.0f, 0.0f, 0.0f};
        else
            for (float& x : b.weights)
                x /= sum;
        // Slots of weight 0 are passed over, so a leftover bone number in one does not raise the
        // maximum.
        for (int k = 0; k < 4; ++k)
            if (b.weights[k] > 0.0f) highest = std::max(highest, static_cast<int>(b.bones[k]));
    }
    boneWeights_ = std::move(w);
    maxBoneIndex_ = highest;
    Changed();
}

void Mesh::SetBindposes(std::vector<Matrix4> bindposes) {
    bindposes_ = std::move(bindposes);
    Changed();
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    FitChannels();
    // Triangles that now point past the end are dropped.
    if (!indices_.empty()) {
        // The lists are copied out first because SetSubMeshes clears indices_ before it reads its
        // argument. A sub-mesh that loses all its triangles still keeps its place.
        std::vector<std::vector<uint32_t>> lists;
        for (const auto& s : subMeshes_)
            lists.emplace_back(indices_.begin() + s.start, indices_.begin() + s.start + s.count);
        SetSubMeshes(lists);
    }
    RecalculateBounds();
    Changed();
}

void Mesh::SetNormals(std::vector<Vector3> n) {
    if (n.size() != vertices_.size()) {
        Log::Error("mesh \"{}\": {} normals for {} vertices ignored", name_, n.size(),
                   vertices_.size());
        return;
    }
    normals_ = std::move(n);
    Changed();
}

void Mesh::SetUV(std::vector<Vector2> uv) {
    if (uv.size() != vertices_.size()) {
        Log::Error("mesh \"{}\": {} texture coordinates for {} vertices ignored", name_, uv.size(),
                   vertices_.size());
        return;
    }
    uv_ = std::move(uv);
    Changed();
}

void Mesh::SetColors(std::vector<Color32> c) {
    if (c.size() != vertices_.size()) {
        Log::Error("mesh \"{}\": {} colours for {} vertices ignored", name_, c.size(),
                   vertices_.size());
        return;
    }
    colors_ = std::move(c);
    Changed();
}

void Mesh::SetColors(const std::vector<Color>& c) {
    std::vector<Color32> out;
    out.reserve(c.size());
    for (const auto& x : c)
        out.push_back(ToColor32(x));
    // The Color32 overload checks the length and raises the version.
    SetColors(std::move(out));
}

void Mesh::SetTriangles(std::vector<uint32_t> indices) {
    SetSubMeshes({std::move(indices)});
}

// Flattens the lists into one index array with one sub-mesh per list, even for an empty list, so
// sub-mesh numbers match list positions.
void Mesh::SetSubMeshes(const std::vector<std::vector<uint32_t>>& lists) {
    indices_.clear();
    subMeshes_.clear();
    int dropped = 0;
    for (const auto& list : lists) {
        SubMesh s;
        s.start = static_cast<uint32_t>(indices_.size());
        // Stops before an incomplete triangle: 7 indices give triangles at 0 and 3, and the
        // leftover index counts as one more dropped.
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            if (list[i] >= vertices_.size() || list[i + 1] >= vertices_.size() ||
                list[i + 2] >= vertices_.size()) {
                ++dropped;
                continue;
            }
            indices_.insert(indices_.end(), {list[i], list[i + 1], list[i + 2]});
        }
        if (list.size() % 3 != 0) ++dropped;
        // Counted from what was stored, not from the list's size, so dropped triangles leave no
        // gap.
        s.count = static_cast<uint32_t>(indices_.size()) - s.start;
        subMeshes_.push_back(s);
    }
    if (dropped)
        Log::Error("mesh \"{}\": {} triangles with indices outside its {} vertices were dropped",
                   name_, dropped, vertices_.size());
    Changed();
}

// Short or empty channels are padded by FitChannels. Each index must be below the vertex count,
// because RecalculateNormals and Combine use it directly.
void Mesh::SetRaw(std::vector<Vector3> v, std::vector<Vector3> n, std::vector<Vector2> uv,
                  std::vector<Color32> c, std::vector<uint32_t> indices) {
    vertices_ = std::move(v);
    normals_ = std::move(n);
    uv_ = std::move(uv);
    colors_ = std::move(c);
    FitChannels();
    indices_ = std::move(indices);
    subMeshes_ = {SubMesh{0, static_cast<uint32_t>(indices_.size())}};
    RecalculateBounds();
    Changed();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    indices_.clear();
    subMeshes_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    maxBoneIndex_ = -1;
    bounds_ = Bounds();
    Changed();
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size(), Vector3(0.0f));
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
        // The cross product is twice the triangle's area long, so larger faces weigh more: a right
        // triangle with legs of 2 adds a length of 4, one with legs of 1 adds 1.
        const Vector3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (auto& x : n) {
        const float len = glm::length(x);
        // A vertex without triangles, or whose faces cancel out, has no direction; dividing by its
        // length would give NaN.
        x = len > 1e-12f ? x / len : Vec3::up;
    }
    normals_ = std::move(n);
    Changed();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a vertex instead of zero keeps the origin out of the box of a mesh that lies
    // away from it.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const auto& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

// Returns null for a bad entry in a channel or in "triangles". Errors inside "submeshes" and
// normals of the wrong length are reported but still give a mesh.
std::shared_ptr<Mesh> Mesh::FromJson(const Json& j, const std::string& name, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("a mesh must be an object");
        return nullptr;
    }
    // Passes each element to `one`, which converts and appends it, and stops at the first failure.
    // A missing key succeeds with `out` left empty, which makes channels optional. Pushes and pops
    // on ctx.path must pair up, or later errors would name the wrong place.
    auto readList = [&](const char* key, auto& out, auto&& one) {
        if (!j.contains(key)) return true;
        const Json& list = j[key];
        ctx.path.push_back(key);
        bool ok = list.is_array() && list.size() <= kMaxVertices * 3;
        if (!ok) ctx.Error("expected a list");
        for (size_t i = 0; ok && i < list.size(); ++i) {
            if (!one(list[i], out)) {
                ctx.path.push_back(std::to_string(i));
                ctx.Error("bad value");
                ctx.path.pop_back();
                ok = false;
            }
        }
        ctx.path.pop_back();
        return ok;
    };
    std::vector<Vector3> verts, norms;
    std::vector<Vector2> uvs;
    std::vector<Color32> colors;
    auto vec3 = [](const Json& e, std::vector<Vector3>& out) {
        Vector3 v;
        if (!detail::ReadVec(&v[0], 3, e)) return false;
        out.push_back(v);
        return true;
    };
    auto vec2 = [](const Json& e, std::vector<Vector2>& out) {
        Vector2 v;
        if (!detail::ReadVec(&v[0], 2, e)) return false;
        out.push_back(v);
        return true;
    };
    auto color = [&ctx](const Json& e, std::vector<Color32>& out) {
        Color c;
        if (!OpsOf<Color>().read(&c, e, ctx)) return false;
        out.push_back(ToColor32(c));
        return true;
    };
    auto index = [](const Json& e, std::vector<uint32_t>& out) {
        if (!e.is_number_integer() || e.get<long long>() < 0) return false;
        out.push_back(static_cast<uint32_t>(e.get<long long>()));
        return true;
    };
    bool ok = readList("vertices", verts, vec3) && readList("normals", norms, vec3) &&
              readList("uv", uvs, vec2) && readList("colors", colors, color);
    if (!ok) return nullptr;
    // Also catches a missing "vertices" key, which readList accepts.
    if (verts.empty() || verts.size() > kMaxVertices) {
        ctx.Error(Format("a mesh needs 1 to {} vertices, has {}", kMaxVertices, verts.size()));
        return nullptr;
    }
    std::vector<std::vector<uint32_t>> lists;
    if (j.contains("submeshes")) {
        const Json& subs = j["submeshes"];
        ctx.path.push_back("submeshes");
        if (!subs.is_array())
            ctx.Error("expected a list of index lists");
        else
            for (size_t s = 0; s < subs.size(); ++s) {
                std::vector<uint32_t> list;
                ctx.path.push_back(std::to_string(s));
                if (subs[s].is_array()) {
                    for (const auto& e : subs[s])
                        if (!index(e, list)) {
                            // Ends this list but keeps the indices read before the bad one.
                            ctx.Error("bad index");
                            break;
                        }
                } else {
                    ctx.Error("expected a list of indices");
                }
                ctx.path.pop_back();
                lists.push_back(std::move(list));
            }
        ctx.path.pop_back();
    } else {
        std::vector<uint32_t> list;
        if (!readList("triangles", list, index)) return nullptr;
        lists.push_back(std::move(list));
    }
    auto mesh = std::make_shared<Mesh>(name);
    // Vertices go first because the calls below check against their count, and triangles go before
    // RecalculateNormals, which sums over them.
    mesh->SetVertices(std::move(verts));
    mesh->SetSubMeshes(lists);
    if (!uvs.empty()) mesh->SetUV(std::move(uvs));
    if (!colors.empty()) mesh->SetColors(std::move(colors));
    if (!norms.empty() && norms.size() == mesh->vertices().size())
        mesh->SetNormals(std::move(norms));
    else {
        if (!norms.empty()) ctx.Error("normals must match the vertices; recomputed");
        mesh->RecalculateNormals();
    }
    return mesh;
}

std::shared_ptr<Mesh> Mesh::LoadFile(const std::filesystem::path& file, const std::string& name) {
    std::ifstream in(file);
    if (!in) {
        Log::Error("cannot open the mesh {}", file.string());
        return nullptr;
    }
    // The last argument turns exceptions off, so malformed text yields a discarded value instead.
    Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        Log::Error("{}: not valid JSON", file.string());
        return nullptr;
    }
    ReadContext ctx;
    ctx.file = file.string();
    auto mesh = FromJson(j, name, ctx);
    if (mesh) mesh->source = name;
    return mesh;
}

std::optional<PrimitiveType> Mesh::ParsePrimitive(std::string_view name) {
    // Needs the enum values to run from 0 without gaps and Quad to stay last.
    for (int i = 0; i <= static_cast<int>(PrimitiveType::Quad); ++i) {
        const std::string_view n = PrimitiveName(static_cast<PrimitiveType>(i));
        if (n.size() == name.size() &&
            std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                // tolower is undefined for negative values, which a plain char can hold.
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return static_cast<PrimitiveType>(i);
    }
    return std::nullopt;
}

// ParsePrimitive matches against these words, and Build uses them as a primitive's name and
// source. The final return covers values outside the enum.
const char* Mesh::PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube:
            return "Cube";
        case PrimitiveType::Sphere:
            return "Sphere";
        case PrimitiveType::Capsule:
            return "Capsule";
        case PrimitiveType::Cylinder:
            return "Cylinder";
        case PrimitiveType::Cone:
            return "Cone";
        case PrimitiveType::Plane:
            return "Plane";
        case PrimitiveType::Quad:
            return "Quad";
    }
    return "Cube";
}

}  // namespace engine
