/*
 * Joins the triangles of static mesh renderers into shared world-space meshes. Update hashes what
 * the batches depend on and calls Rebuild only when the hash differs from the last one. Rebuild
 * collects each renderer's draw items, sorts their triangles into groups and turns each group into
 * one mesh with one draw item. The items hold raw pointers to objects owned by meshes_ and
 * materials_, so the three lists are cleared and filled together, and items copied out earlier
 * must not be used after a rebuild.
 */
#include "engine/render/static_batcher.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {
// The old hash also enters through the shifts, so order counts: the same renderers listed in
// another order normally cause a rebuild.
void Mix(uint64_t& h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
}

bool Excluded(const std::vector<const Renderer*>& exclude, const Renderer* r) {
    return std::find(exclude.begin(), exclude.end(), r) != exclude.end();
}

// Signature and Rebuild both choose through this function. If their choices differed, a change
// could go unnoticed or cause needless rebuilds.
const MeshRenderer* Batchable(const Renderer* r, const std::vector<const Renderer*>& exclude) {
    if (!r->isStatic || Excluded(exclude, r)) return nullptr;
    auto* mr = dynamic_cast<const MeshRenderer*>(r);
    return mr && mr->mesh() ? mr : nullptr;
}
}  // namespace

uint64_t StaticBatcher::Signature(const std::vector<Renderer*>& renderers,
                                  const std::vector<const Renderer*>& exclude) const {
    uint64_t h = 1469598103934665603ull;
    for (const Renderer* r : renderers) {
        const MeshRenderer* mr = Batchable(r, exclude);
        if (!mr) continue;
        // batched_ stores these addresses, so a replaced renderer has to change the hash even if
        // it looks the same.
        Mix(h, reinterpret_cast<uintptr_t>(mr));
        Mix(h, mr->transform()->version());
        Mix(h, mr->mesh()->serial() * 31 + mr->mesh()->version());
        // The two flags take the low bits below the layer: layer 3 that casts but does not receive
        // gives 12 + 2 = 14.
        Mix(h, static_cast<uint64_t>(mr->gameObject()->layer()) << 2 | mr->castShadows << 1 |
                   mr->receiveShadows);
        // Only which material is used counts, not its settings: the batch draws with the same
        // Material object.
        for (const auto& m : mr->materials)
            Mix(h, m ? m->serial() : 0);
    }
    return h;
}

bool StaticBatcher::Batched(const Renderer* r) const {
    return std::binary_search(batched_.begin(), batched_.end(), r);
}

void StaticBatcher::Update(const std::vector<Renderer*>& renderers,
                           const std::vector<const Renderer*>& exclude) {
    const uint64_t s = Signature(renderers, exclude);
    // signature_ starts at 0 while an empty list hashes to the nonzero start value, so the first
    // Update rebuilds even with nothing static.
    if (s == signature_) return;
    signature_ = s;
    Rebuild(renderers, exclude);
}

void StaticBatcher::Rebuild(const std::vector<Renderer*>& renderers,
                            const std::vector<const Renderer*>& exclude) {
    ++rebuilds_;
    items_.clear();
    meshes_.clear();
    materials_.clear();
    batched_.clear();
    using Key = std::tuple<uint64_t, int, bool, bool, int, int>;  // material, layer, shadows, cell
    struct Group {
        std::shared_ptr<Material> material;
        std::vector<Vector3> v, n;
        std::vector<Vector2> uv;
        std::vector<Color32> c;
        std::vector<uint32_t> idx;
        int layer = 0;
        bool cast = true, receive = true;
    };
    std::map<Key, Group> groups;
    std::vector<DrawItem> parts;
    // Batches are not tied to a camera, so the parts are collected with a default view.
    const RenderView none;
    for (Renderer* r : renderers) {
        const MeshRenderer* mr = Batchable(r, exclude);
        if (!mr) continue;
        batched_.push_back(mr);
        parts.clear();
        r->Collect(none, parts);
        for (const DrawItem& d : parts) {
            const int subMesh = d.subMesh;
            // Sub-meshes beyond the material list share its last entry: three sub-meshes with two
            // materials use 0, 1, 1.
            const std::shared_ptr<Material>& mat =
                mr->materials[std::min<size_t>(subMesh, mr->materials.size() - 1)];
            // floor keeps the cells even around zero: x = -10 falls in cell -1, where a plain cast
            // would put it in cell 0 together with x = 10. A part goes whole into the cell of its
            // centre.
            const int cx = static_cast<int>(std::floor(d.bounds.center.x / kCellSize));
            const int cz = static_cast<int>(std::floor(d.bounds.center.z / kCellSize));
            Group& g = groups[Key{mat->serial(), d.layer, d.castShadows, d.receiveShadows, cx, cz}];
            g.material = mat;
            g.layer = d.layer;
            g.cast = d.castShadows;
            g.receive = d.receiveShadows;
            const Mesh& m = *d.mesh;
            // The inverse transpose keeps normals perpendicular to their surface under uneven
            // scale.
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
            // Only the vertices this sub-mesh uses, renumbered.
            std::map<uint32_t, uint32_t> remap;
            const auto& sm = m.subMeshes()[subMesh];
            // A mirrored pose turns the winding inside out; baking it in turns it back.
            const bool mirrored = glm::determinant(glm::mat3(d.model)) < 0.0f;
            // Indices left over after the last full triangle are dropped: a count of 7 gives two
            // triangles.
            for (uint32_t k = sm.start; k + 2 < sm.start + sm.count; k += 3) {
                uint32_t tri[3];
                for (int corner = 0; corner < 3; ++corner) {
                    const uint32_t src = m.indices()[k + corner];
                    // The new number is the vertex's place in the whole group, which may already
                    // hold other parts. The map lives for one part only, since another renderer
                    // with the same mesh needs its own copy in its own pose.
                    auto [it, fresh] = remap.try_emplace(src, static_cast<uint32_t>(g.v.size()));
                    if (fresh) {
                        g.v.push_back(Vector3(d.model * Vector4(m.vertices()[src], 1.0f)));
                        g.n.push_back(Normalized(normalMatrix * m.normals()[src]));
                        g.uv.push_back(m.uv()[src]);
                        g.c.push_back(m.colors()[src]);
                    }
                    tri[corner] = it->second;
                }
                if (mirrored) std::swap(tri[1], tri[2]);
                g.idx.insert(g.idx.end(), {tri[0], tri[1], tri[2]});
            }
        }
    }
    // Batched searches this list by halving, which needs it sorted.
    std::sort(batched_.begin(), batched_.end());
    for (auto& [key, g] : groups) {
        auto mesh = std::make_shared<Mesh>("static batch");
        mesh->SetRaw(std::move(g.v), std::move(g.n), std::move(g.uv), std::move(g.c),
                     std::move(g.idx));
        // The vertices already lie in world space, so no renderer's pose is copied into the item.
        DrawItem d;
        d.mesh = mesh.get();
        d.material = g.material.get();
        d.bounds = mesh->bounds();
        d.layer = g.layer;
        d.castShadows = g.cast;
        d.receiveShadows = g.receive;
        items_.push_back(d);
        meshes_.push_back(std::move(mesh));
        materials_.push_back(g.material);
    }
}

}  // namespace engine
