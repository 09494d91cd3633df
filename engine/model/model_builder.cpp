/*
 * Converts a checked glTF document into the object tree, meshes, materials, textures and clips of
 * a Model. Run fixes the order: textures, then the materials that point at them, then meshes that
 * take materials by index, then the node tree, then the renderers, because a skin can name joints
 * anywhere in the tree, and last the clips. Results gather in a Parts, which Build moves into a
 * Model only once Run has succeeded. Indices from the document are used directly, so it has to
 * pass CheckDocument first.
 */
#include "engine/model/model_builder.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/format.h"
#include "engine/core/prefab.h"
#include "engine/model/gltf_accessor.h"
#include "engine/model/gltf_axes.h"
#include "engine/model/model_clips.h"
#include "engine/model/model_skin.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

using gltf::ReadFloats;
using gltf::ReadUInts;
using gltf::ToEngine;
using gltf::ToGamma;

// Alpha is coverage, not colour, so it skips the gamma conversion. Input of three components, such
// as an emissive factor, takes `alpha` instead; `c` needs at least three.
Color LinearToColor(const std::vector<double>& c, float alpha = 1.0f) {
    return Color(ToGamma(static_cast<float>(c[0])), ToGamma(static_cast<float>(c[1])),
                 ToGamma(static_cast<float>(c[2])),
                 c.size() > 3 ? static_cast<float>(c[3]) : alpha);
}

// Mirrors the private fields of Model. Only ModelBuilder is a friend there, so Builder fills this
// struct and Build moves it across; a field added to one has to be added to the other and to
// Build.
struct Parts {
    std::unique_ptr<GameObject> root_;
    std::string path_;
    std::vector<std::shared_ptr<Mesh>> meshes_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<std::shared_ptr<Texture>> textures_;
    std::vector<std::shared_ptr<AnimationClip>> clips_;
    int nodeCount_ = 0;
};

// Keeps references to the document, the parts and the error text, so these must outlive it. Its
// lists are appended to and not cleared, so one Builder serves one Run.
class Builder {
  public:
    Builder(const tinygltf::Model& doc, Parts& model, std::string& error)
        : d(doc), m(model), error_(error) {}

    bool Run(const std::string& name) {
        Textures();
        Materials();
        if (!Meshes()) return false;
        auto root = std::make_unique<GameObject>(name);
        // Sized up front because Node writes by glTF index. Nodes outside the chosen scene are not
        // built and stay null here, which later steps test for.
        objects_.assign(d.nodes.size(), nullptr);
        for (int n : SceneRoots())
            AppendDetachedChild(*root, Node(n));
        if (!AttachMeshes()) return false;
        std::vector<Transform*> nodes(d.nodes.size(), nullptr);
        for (size_t i = 0; i < objects_.size(); ++i)
            if (objects_[i]) nodes[i] = objects_[i]->transform();
        // Needs the finished tree: track paths are found by walking parent links up to the root.
        m.clips_ = gltf::BuildClips(d, *root, nodes);
        MarkDetachedAsset(*root, true);
        m.root_ = std::move(root);
        return true;
    }

  private:
    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    // The default scene, else the first, else every node without a parent.
    std::vector<int> SceneRoots() const {
        // tinygltf leaves defaultScene at -1 when the file names none; max turns that into scene
        // 0.
        if (!d.scenes.empty()) return d.scenes[std::max(d.defaultScene, 0)].nodes;
        // A node listed as a child anywhere is no root. With three nodes where node 0 has child 1,
        // the roots are 0 and 2.
        std::vector<bool> child(d.nodes.size(), false);
        for (const auto& n : d.nodes)
            for (int c : n.children)
                child[c] = true;
        std::vector<int> roots;
        for (size_t i = 0; i < d.nodes.size(); ++i)
            if (!child[i]) roots.push_back(static_cast<int>(i));
        return roots;
    }

    // textures_ gets an entry for each glTF texture, null when there are no pixels, so that the
    // indices materials hold still fit. The model's own list takes only the real ones and
    // therefore cannot be indexed by glTF texture number.
    void Textures() {
        for (size_t t = 0; t < d.textures.size(); ++t) {
            const auto& tex = d.textures[t];
            std::shared_ptr<Texture> out;
            if (tex.source >= 0 && !d.images[tex.source].image.empty()) {
                const auto& im = d.images[tex.source];
                Bitmap b;
                b.width = im.width;
                b.height = im.height;
                b.rgba = im.image;
                std::string name = !tex.name.empty()  ? tex.name
                                   : !im.name.empty() ? im.name
                                                      : Format("texture{}", t);
                out = std::make_shared<Texture>(std::move(name), std::move(b));
                if (tex.sampler >= 0) {
                    const auto& s = d.samplers[tex.sampler];
                    if (s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST)
                        out->filterMode = FilterMode::Point;
                    // The engine texture has one wrap mode for both directions, so clamping asked
                    // for on either axis clamps both.
                    if (s.wrapS == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE ||
                        s.wrapT == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE)
                        out->wrapMode = WrapMode::Clamp;
                }
            }
            textures_.push_back(out);
            if (out) m.textures_.push_back(out);
        }
    }

    void Materials() {
        for (size_t i = 0; i < d.materials.size(); ++i) {
            const auto& gm = d.materials[i];
            auto mat =
                std::make_shared<Material>(gm.name.empty() ? Format("material{}", i) : gm.name);
            mat->color = LinearToColor(gm.pbrMetallicRoughness.baseColorFactor);
            // The entry may be null, when the texture had no pixels; the material then shows its
            // plain colour factor.
            if (const int t = gm.pbrMetallicRoughness.baseColorTexture.index; t >= 0)
                mat->texture = textures_[t];
            if (gm.emissiveFactor.size() == 3) mat->emission = LinearToColor(gm.emissiveFactor);
            mat->blend = gm.alphaMode == "BLEND" ? BlendMode::Transparent : BlendMode::Opaque;
            mat->cull = gm.doubleSided ? CullMode::Off : CullMode::Back;
            mat->lit = gm.extensions.find("KHR_materials_unlit") == gm.extensions.end();
            // Set on every material, since one material can serve primitives with COLOR_0 and
            // primitives without it.
            mat->vertexColors = true;
            m.materials_.push_back(mat);
        }
    }

    // Made on first need and shared by all primitives that name no material. It is not added to
    // the model's material list, so materials() keeps the document's numbering.
    std::shared_ptr<Material> DefaultMaterial() {
        if (!default_) default_ = std::make_shared<Material>("default");
        return default_;
    }

    // Triangle lists from any triangle mode, wound our way round.
    static std::vector<uint32_t> Triangles(int mode, const std::vector<uint32_t>& idx) {
        // Mirroring x reverses the winding of a triangle, so its last two corners are swapped: 0 1
        // 2 becomes 0 2 1. The strip 0 1 2 3 gives 0 2 1 and then 1 2 3. A mode of -1 means the
        // file gave none, which stands for plain triangles.
        std::vector<uint32_t> out;
        if (mode == TINYGLTF_MODE_TRIANGLES || mode == -1) {
            // Written as i + 2 < size, not i < size - 2, because the unsigned subtraction would
            // wrap on a short list. One or two indices left over at the end are dropped.
            for (size_t i = 0; i + 2 < idx.size(); i += 3)
                out.insert(out.end(), {idx[i], idx[i + 2], idx[i + 1]});
        } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
            for (size_t i = 0; i + 2 < idx.size(); ++i) {
                // Every other triangle of a strip is wound backwards in the list.
                if (i % 2 == 0)
                    out.insert(out.end(), {idx[i], idx[i + 2], idx[i + 1]});
                else
                    out.insert(out.end(), {idx[i], idx[i + 1], idx[i + 2]});
            }
        } else if (mode == TINYGLTF_MODE_TRIANGLE_FAN) {
            // Each triangle shares corner 0: the fan 0 1 2 3 gives 0 2 1 and 0 3 2.
            for (size_t i = 1; i + 1 < idx.size(); ++i)
                out.insert(out.end(), {idx[0], idx[i + 1], idx[i]});
        }
        // Degenerate triangles add nothing to draw.
        std::vector<uint32_t> kept;
        kept.reserve(out.size());
        // Compares indices, not positions. Strips repeat an index to join separate pieces, so this
        // has to come after the loop above: dropping entries earlier would upset its odd and even
        // count.
        for (size_t i = 0; i + 2 < out.size(); i += 3)
            if (out[i] != out[i + 1] && out[i + 1] != out[i + 2] && out[i] != out[i + 2])
                kept.insert(kept.end(), {out[i], out[i + 1], out[i + 2]});
        return kept;
    }

    // Must accept the same modes as Triangles; a mode added only here would give an empty
    // sub-mesh.
    static bool IsTriangles(int mode) {
        return mode == -1 || mode == TINYGLTF_MODE_TRIANGLES ||
               mode == TINYGLTF_MODE_TRIANGLE_STRIP || mode == TINYGLTF_MODE_TRIANGLE_FAN;
    }

    // Merges the triangle primitives of each glTF mesh into one vertex list, with one index list
    // and one material per primitive. Positions, normals, UVs and colours have equal lengths after
    // each primitive, fillers standing in for absent attributes. A mesh without triangles still
    // gets its empty entry, so that a node's mesh index fits both m.meshes_ and meshMaterials_.
    bool Meshes() {
        for (size_t mi = 0; mi < d.meshes.size(); ++mi) {
            const auto& gm = d.meshes[mi];
            std::vector<Vector3> pos, nrm;
            std::vector<Vector2> uv;
            std::vector<Color> col;
            gltf::SkinChannels skin;
            std::vector<std::vector<uint32_t>> lists;
            std::vector<std::shared_ptr<Material>> mats;
            // The flags work in opposite directions: one primitive without normals clears
            // anyNormals, while one with colours or UVs is enough to set the other two.
            bool anyNormals = true, anyColors = false, anyUV = false;
            for (const auto& p : gm.primitives) {
                if (!IsTriangles(p.mode)) continue;  // points and lines are not drawn
                const int posAcc = p.attributes.at("POSITION");
                // Where this primitive's vertices start in the merged list. Its own indices count
                // from 0 and are shifted by this further down.
                const size_t base = pos.size();
                const size_t count = d.accessors[posAcc].count;
                // Tested from the accessor's count, before any of this primitive's vertex data is
                // read.
                if (base + count > Mesh::kMaxVertices)
                    return Fail(
                        Format("mesh {} has more than {} vertices", mi, Mesh::kMaxVertices));
                const auto pf = ReadFloats(d, posAcc);
                for (size_t v = 0; v < count; ++v)
                    pos.push_back(ToEngine(Vector3(pf[v * 3], pf[v * 3 + 1], pf[v * 3 + 2])));
                auto attr = [&](const char* name) {
                    auto it = p.attributes.find(name);
                    return it == p.attributes.end() ? -1 : it->second;
                };
                if (const int a = attr("NORMAL"); a >= 0) {
                    const auto f = ReadFloats(d, a);
                    for (size_t v = 0; v < count; ++v)
                        nrm.push_back(ToEngine(Vector3(f[v * 3], f[v * 3 + 1], f[v * 3 + 2])));
                } else {
                    anyNormals = false;
                    // Only keeps the list aligned with the positions: with anyNormals cleared, the
                    // whole list is replaced by recalculated normals.
                    nrm.resize(pos.size(), Vec3::up);
                }
                if (const int a = attr("TEXCOORD_0"); a >= 0) {
                    anyUV = true;
                    const auto f = ReadFloats(d, a);
                    for (size_t v = 0; v < count; ++v)
                        uv.emplace_back(f[v * 2], 1.0f - f[v * 2 + 1]);
                } else {
                    uv.resize(pos.size(), Vector2(0.0f));
                }
                if (const int a = attr("COLOR_0"); a >= 0) {
                    anyColors = true;
                    // COLOR_0 may be RGB or RGBA, so n is the step from one vertex to the next,
                    // and alpha is 1 when there are only three components.
                    const int n = gltf::ComponentsOf(d.accessors[a].type);
                    const auto f = ReadFloats(d, a);
                    for (size_t v = 0; v < count; ++v)
                        col.emplace_back(ToGamma(f[v * n]), ToGamma(f[v * n + 1]),
                                         ToGamma(f[v * n + 2]), n == 4 ? f[v * n + 3] : 1.0f);
                } else {
                    col.resize(pos.size(), Color::White());
                }
                if (!gltf::ReadSkinChannels(d, p, base, count, skin, error_)) {
                    error_ = Format("mesh {}: {}", mi, error_);
                    return false;
                }
                std::vector<uint32_t> idx;
                if (p.indices >= 0) {
                    idx = ReadUInts(d, p.indices);
                } else {
                    // Without an index accessor the vertices are used in the order they are
                    // stored: 0, 1, 2 and so on.
                    idx.resize(count);
                    for (size_t v = 0; v < count; ++v)
                        idx[v] = static_cast<uint32_t>(v);
                }
                auto tris = Triangles(p.mode, idx);
                // If earlier primitives brought 100 vertices, index 3 of this one becomes 103.
                for (auto& i : tris)
                    i += static_cast<uint32_t>(base);
                lists.push_back(std::move(tris));
                mats.push_back(p.material >= 0 ? m.materials_[p.material] : DefaultMaterial());
            }
            auto mesh = std::make_shared<Mesh>(gm.name.empty() ? Format("mesh{}", mi) : gm.name);
            mesh->source = m.path_;
            mesh->SetVertices(std::move(pos));
            mesh->SetSubMeshes(lists);
            // Decided for the mesh as a whole: a single primitive without normals means that those
            // supplied by the others are recalculated too. The vertices and sub-meshes are set
            // first because normals are worked out from triangles.
            if (anyNormals)
                mesh->SetNormals(std::move(nrm));
            else
                mesh->RecalculateNormals();
            if (anyUV) mesh->SetUV(std::move(uv));
            if (anyColors) mesh->SetColors(col);
            gltf::ApplySkinChannels(*mesh, skin);
            mesh->RecalculateBounds();
            m.meshes_.push_back(mesh);
            meshMaterials_.push_back(std::move(mats));
        }
        return true;
    }

    // Builds a node and, by recursion, everything below it; the recursion ends because files with
    // node cycles are refused. The caller owns the result, while objects_ keeps a bare pointer
    // that stays good as ownership passes up the tree, since the object itself does not move.
    std::unique_ptr<GameObject> Node(int index) {
        const auto& n = d.nodes[index];
        auto g = std::make_unique<GameObject>(n.name.empty() ? Format("node{}", index) : n.name);
        objects_[index] = g.get();
        ++m.nodeCount_;
        Transform& t = *g->transform();
        if (n.matrix.size() == 16) {
            Matrix4 mat;
            // glTF stores matrices column by column and glm indexes the column first, so element
            // 12 lands in mat[3][0], the x of the translation.
            for (int i = 0; i < 16; ++i)
                mat[i / 4][i % 4] = static_cast<float>(n.matrix[i]);
            mat = ToEngine(mat);
            // Splits the matrix into rotation and scale, the scale being the column lengths. A
            // quaternion cannot hold a mirroring, so a negative determinant is put into scale.x. A
            // diagonal of -2, 1, 1 has lengths 2, 1, 1 and a negative determinant, which gives
            // scale -2, 1, 1 and no rotation.
            Vector3 scale(glm::length(Vector3(mat[0])), glm::length(Vector3(mat[1])),
                          glm::length(Vector3(mat[2])));
            if (glm::determinant(Matrix4(mat)) < 0) scale.x = -scale.x;
            glm::mat3 r(1.0f);
            // A column flattened to zero length has no direction, so it is set to zero instead of
            // being divided by zero.
            for (int c = 0; c < 3; ++c)
                r[c] = std::abs(scale[c]) > 1e-12f ? Vector3(mat[c]) / scale[c] : Vector3(0.0f);
            t.SetLocalPose(Vector3(mat[3]), glm::normalize(glm::quat_cast(r)));
            t.SetLocalScale(scale);
        } else {
            Vector3 p(0.0f);
            if (n.translation.size() == 3)
                p = ToEngine(Vector3(n.translation[0], n.translation[1], n.translation[2]));
            // The constructor takes w first, so this is no rotation; glTF lists x, y, z, w.
            Quaternion q(1, 0, 0, 0);
            if (n.rotation.size() == 4)
                q = glm::normalize(gltf::ToEngineRotation(
                    static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                    static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])));
            t.SetLocalPose(p, q);
            // Scale is not mirrored: it is applied along the node's own axes, where the two
            // changes of sign cancel out.
            if (n.scale.size() == 3) t.SetLocalScale(Vector3(n.scale[0], n.scale[1], n.scale[2]));
        }
        for (int c : n.children)
            AppendDetachedChild(*g, Node(c));
        return g;
    }

    // Walks all nodes after the tree is complete, since the joints a skin names may have been
    // built later than the node that wears it.
    bool AttachMeshes() {
        for (size_t i = 0; i < d.nodes.size(); ++i) {
            const auto& n = d.nodes[i];
            GameObject* g = objects_[i];
            if (!g || n.mesh < 0) continue;
            const auto& mesh = m.meshes_[n.mesh];
            // Such a mesh had only points or lines, so the node stays in the tree without a
            // renderer.
            if (mesh->vertices().empty()) continue;
            if (n.skin >= 0) {
                if (!gltf::AttachSkinnedRenderer(d, n.skin, *g, mesh, meshMaterials_[n.mesh],
                                                 objects_, error_))
                    return false;
                continue;
            }
            g->AddComponent<MeshFilter>()->mesh = mesh;
            g->AddComponent<MeshRenderer>()->materials = meshMaterials_[n.mesh];
        }
        return true;
    }

    const tinygltf::Model& d;
    Parts& m;
    std::string& error_;
    std::vector<std::shared_ptr<Texture>> textures_;
    // By glTF mesh index; each inner list runs parallel to that mesh's sub-meshes.
    std::vector<std::vector<std::shared_ptr<Material>>> meshMaterials_;
    // By glTF node index, not owning; null for nodes outside the scene.
    std::vector<GameObject*> objects_;
    std::shared_ptr<Material> default_;
};

}  // namespace

std::shared_ptr<Model> ModelBuilder::Build(const tinygltf::Model& doc, const std::string& name,
                                           const std::string& path, std::string& error) {
    Parts parts;
    // Set before Run, because Meshes copies it into the source of each mesh.
    parts.path_ = path;
    Builder b(doc, parts, error);
    if (!b.Run(name)) return nullptr;
    auto model = std::make_shared<Model>();
    model->root_ = std::move(parts.root_);
    model->path_ = path;
    model->meshes_ = std::move(parts.meshes_);
    model->materials_ = std::move(parts.materials_);
    model->textures_ = std::move(parts.textures_);
    model->clips_ = std::move(parts.clips_);
    model->nodeCount_ = parts.nodeCount_;
    return model;
}

}  // namespace engine
