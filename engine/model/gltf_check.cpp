/*
 * Validates a parsed glTF document, stopping at the first problem with a message that names the
 * item. The order of the groups matters, because later ones build on what earlier ones proved:
 * views need buffers, accessors need views, and accessor data is read only after its range has
 * been checked. Nodes leaves its parent table behind for Scenes, and animation channels rely on
 * the samplers checked just before them. CheckDocument runs it all and passes the message out.
 */
#include "engine/model/gltf_check.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>

#include "engine/core/format.h"
#include "engine/model/gltf_accessor.h"
#include "engine/model/gltf_schema.h"
#include "engine/render/mesh.h"

namespace engine::gltf {

namespace {

constexpr size_t kMaxNodes = 1 << 16;
// Levels are counted from 1 at a root, so a chain of 256 nodes passes and one of 257 fails.
constexpr int kMaxDepth = 256;

// One pass over one document, which is held by reference and must outlive the checker. Each check
// returns false once Fail has set the message.
class Checker {
  public:
    explicit Checker(const tinygltf::Model& doc) : d(doc) {}

    bool Run() {
        // An extension listed as required stops the load unless it is supported, since the file
        // cannot be shown properly without it.
        for (const auto& e : d.extensionsRequired)
            if (!SupportedRequirement(e)) return Fail(Format("requires extension {}", e));
        // The && chain stops at the first failing group, so error keeps that message and later
        // groups do not run on data they assume to be checked.
        return Buffers() && Views() && Accessors() && Meshes() && Nodes() && Scenes() && Skins() &&
               Materials() && Animations();
    }
    std::string error;

  private:
    // Returns false so that a check can record its message and leave in one statement.
    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }
    template <class V>
    static bool InRange(int i, const V& list) {
        return i >= 0 && static_cast<size_t>(i) < list.size();
    }
    // Fails on negative values too. Where -1 stands for "absent", the caller has to test for that
    // before calling.
    bool Index(int i, size_t size, const std::string& what, const std::string& target) {
        if (i >= 0 && static_cast<size_t>(i) < size) return true;
        return Fail(Format("{} names {} {}, but there are {}", what, target, i, size));
    }

    bool Buffers() {
        for (size_t i = 0; i < d.buffers.size(); ++i)
            if (d.buffers[i].data.empty()) return Fail(Format("buffer {} holds no data", i));
        return true;
    }

    // After this group, each view lies wholly inside an existing buffer, which lets Accessors
    // compare against the view alone.
    bool Views() {
        for (size_t i = 0; i < d.bufferViews.size(); ++i) {
            const auto& v = d.bufferViews[i];
            const std::string what = Format("buffer view {}", i);
            if (!Index(v.buffer, d.buffers.size(), what, "buffer")) return false;
            const size_t size = d.buffers[v.buffer].data.size();
            if (v.byteLength == 0) return Fail(what + " is empty");
            // Compares by subtraction because offset + length could wrap. The offset is tested
            // first, so size - byteOffset cannot go below 0. For a 100 byte buffer, offset 90 with
            // length 20 fails because only 10 bytes remain.
            if (v.byteOffset > size || v.byteLength > size - v.byteOffset)
                return Fail(Format("{} (bytes {} to {}) runs past buffer {} ({} bytes)", what,
                                   v.byteOffset, v.byteOffset + v.byteLength, v.buffer, size));
            // glTF allows strides from 4 to 252 in steps of 4; 0 stands for tightly packed.
            if (v.byteStride != 0 && (v.byteStride < 4 || v.byteStride > 252 || v.byteStride % 4))
                return Fail(Format("{} has a byte stride of {}", what, v.byteStride));
        }
        return true;
    }

    // Proves that ReadFloats and ReadUInts can read an accessor: known types, at least one element
    // and all bytes inside the view.
    bool Accessors() {
        for (size_t i = 0; i < d.accessors.size(); ++i) {
            const auto& a = d.accessors[i];
            const std::string what = Format("accessor {}", i);
            const int n = ComponentsOf(a.type);
            const int bytes = ComponentBytes(a.componentType);
            if (n == 0) return Fail(what + " has an unknown type");
            if (bytes == 0)
                return Fail(Format("{} has an unknown component type {}", what, a.componentType));
            if (a.count == 0) return Fail(what + " has no elements");
            if (a.sparse.isSparse) return Fail(what + " is sparse (not supported)");
            // Has to come before the zero-filled case below, whose count is not bounded by any
            // buffer although readers allocate by it. It also keeps the stride product further
            // down small.
            if (a.count > Mesh::kMaxVertices * 16)
                return Fail(Format("{} has {} elements, too many", what, a.count));
            if (a.bufferView < 0) continue;  // all zeros
            if (!Index(a.bufferView, d.bufferViews.size(), what, "buffer view")) return false;
            const auto& v = d.bufferViews[a.bufferView];
            const size_t element = static_cast<size_t>(n) * bytes;
            const size_t stride = v.byteStride ? v.byteStride : element;
            if (stride < element)
                return Fail(Format("{}: elements of {} bytes do not fit the stride {}", what,
                                   element, stride));
            // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes
            // with stride 16 span 16 * 2 + 12 = 44 bytes. The count is at least 1 here, so count -
            // 1 cannot wrap.
            const size_t span = a.byteOffset + stride * (a.count - 1) + element;
            // The separate offset test catches an offset so large that the sum for span wrapped
            // around.
            if (a.byteOffset > v.byteLength || span > v.byteLength)
                return Fail(Format("{} (bytes {} to {}) runs past buffer view {} ({} bytes)", what,
                                   a.byteOffset, span, a.bufferView, v.byteLength));
            // Reading is allowed only now that the range is proven. Later checks, such as the
            // order of key times, can then count on finite numbers.
            if (a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
                for (float f : ReadFloats(d, static_cast<int>(i)))
                    if (!std::isfinite(f))
                        return Fail(what + " holds a value that is not finite (NaN or infinity)");
            }
        }
        return true;
    }

    // An attribute's accessor with one of the allowed layouts.
    bool Attribute(int index, const std::string& what, std::initializer_list<int> types,
                   bool floatOk, bool normalisedOk, bool plainIntOk) {
        // Must pass before the accessor is looked up on the next line.
        if (!Index(index, d.accessors.size(), what, "accessor")) return false;
        const auto& a = d.accessors[index];
        bool typeOk = false;
        for (int t : types)
            typeOk |= a.type == t;
        if (!typeOk) return Fail(Format("{}: accessor {} has the wrong type", what, index));
        const bool isFloat = a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
        // Integer data is accepted only as unsigned 8 or 16 bit. The flags then decide whether it
        // may be normalised or plain: COLOR_0 as normalised bytes passes, while the same bytes
        // without the flag fail.
        const bool small = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                           a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
        const bool ok = (isFloat && floatOk) || (small && a.normalized && normalisedOk) ||
                        (small && !a.normalized && plainIntOk);
        if (!ok) return Fail(Format("{}: accessor {} has the wrong component type", what, index));
        return true;
    }

    // Makes sure the vertices of a primitive can be read side by side: each attribute has as many
    // elements as POSITION, and each index points below that number.
    bool Meshes() {
        for (size_t m = 0; m < d.meshes.size(); ++m) {
            size_t vertices = 0;
            for (size_t p = 0; p < d.meshes[m].primitives.size(); ++p) {
                const auto& prim = d.meshes[m].primitives[p];
                const std::string what = Format("mesh {} primitive {}", m, p);
                // -1 is tinygltf's value for a mode that was not set.
                if (prim.mode < -1 || prim.mode > TINYGLTF_MODE_TRIANGLE_FAN)
                    return Fail(Format("{} has an unknown mode {}", what, prim.mode));
                auto pos = prim.attributes.find("POSITION");
                // Required because its element count is the measure for the other attributes and
                // for the indices.
                if (pos == prim.attributes.end()) return Fail(what + " has no POSITION");
                if (!Attribute(pos->second, what + " POSITION", {TINYGLTF_TYPE_VEC3}, true, false,
                               false))
                    return false;
                const size_t count = d.accessors[pos->second].count;
                vertices += count;
                for (const auto& [name, index] : prim.attributes) {
                    const std::string aw = what + " " + name;
                    bool ok = true;
                    // Numbered sets are matched by prefix, so TEXCOORD_0 and TEXCOORD_1 follow the
                    // same rule. An unknown name only needs an existing accessor, but the count
                    // test below still applies to it.
                    if (name == "NORMAL")
                        ok = Attribute(index, aw, {TINYGLTF_TYPE_VEC3}, true, false, false);
                    else if (name == "TANGENT")
                        ok = Attribute(index, aw, {TINYGLTF_TYPE_VEC4}, true, false, false);
                    else if (name.rfind("TEXCOORD_", 0) == 0)
                        ok = Attribute(index, aw, {TINYGLTF_TYPE_VEC2}, true, true, false);
                    else if (name.rfind("COLOR_", 0) == 0)
                        ok = Attribute(index, aw, {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4}, true,
                                       true, false);
                    else if (name.rfind("JOINTS_", 0) == 0)
                        ok = Attribute(index, aw, {TINYGLTF_TYPE_VEC4}, false, false, true);
                    else if (name.rfind("WEIGHTS_", 0) == 0)
                        ok = Attribute(index, aw, {TINYGLTF_TYPE_VEC4}, true, true, false);
                    else
                        ok = Index(index, d.accessors.size(), aw, "accessor");
                    if (!ok) return false;
                    // A shorter attribute would be read past its end by code that loops over the
                    // positions.
                    if (d.accessors[index].count != count)
                        return Fail(Format("{} has {} elements for {} positions", aw,
                                           d.accessors[index].count, count));
                }
                for (const auto& target : prim.targets)
                    for (const auto& [name, index] : target)
                        if (!Index(index, d.accessors.size(), what + " morph " + name, "accessor"))
                            return false;
                if (prim.material >= 0 &&
                    !Index(prim.material, d.materials.size(), what, "material"))
                    return false;
                // A negative value means the primitive has no indices and uses its vertices in
                // order.
                if (prim.indices >= 0) {
                    if (!Index(prim.indices, d.accessors.size(), what + " indices", "accessor"))
                        return false;
                    const auto& ia = d.accessors[prim.indices];
                    const bool intType =
                        ia.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                        ia.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
                        ia.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
                    // Unlike vertex attributes, indices may also be 32 bit. Normalised ones are
                    // refused because they would read as fractions.
                    if (ia.type != TINYGLTF_TYPE_SCALAR || !intType || ia.normalized)
                        return Fail(Format("{} indices: accessor {} has the wrong type", what,
                                           prim.indices));
                    // Tighter than the general accessor limit, and tested before ReadUInts
                    // allocates the list.
                    if (ia.count > Mesh::kMaxVertices)
                        return Fail(Format("{} has {} indices (at most {})", what, ia.count,
                                           Mesh::kMaxVertices));
                    const auto idx = ReadUInts(d, prim.indices);
                    // The highest valid index is count - 1: with 24 vertices, 23 passes and 24
                    // fails.
                    for (size_t k = 0; k < idx.size(); ++k)
                        if (idx[k] >= count)
                            return Fail(Format("{}: index {} is {}, out of range for {} vertices",
                                               what, k, idx[k], count));
                }
            }
            // The limit is for the whole mesh, so the primitives are added up. Two primitives that
            // share one POSITION accessor count it twice.
            if (vertices > Mesh::kMaxVertices)
                return Fail(Format("mesh {} has {} vertices (at most {})", m, vertices,
                                   Mesh::kMaxVertices));
        }
        return true;
    }

    // An empty list passes, so optional fields that are absent need no extra test.
    static bool Finite(const std::vector<double>& v) {
        for (double x : v)
            if (!std::isfinite(x)) return false;
        return true;
    }

    // Proves that the nodes form separate trees: at most one parent each, no cycles and a limited
    // depth. Code that walks down through the children therefore ends and visits a node once.
    bool Nodes() {
        std::vector<int> parent(d.nodes.size(), -1);
        for (size_t i = 0; i < d.nodes.size(); ++i) {
            const auto& n = d.nodes[i];
            const std::string what = Format("node {}", i);
            if (n.mesh >= 0 && !Index(n.mesh, d.meshes.size(), what, "mesh")) return false;
            if (n.skin >= 0 && !Index(n.skin, d.skins.size(), what, "skin")) return false;
            if (n.camera >= 0 && !Index(n.camera, d.cameras.size(), what, "camera")) return false;
            // An empty list means the file left that part out; otherwise the length must be exact,
            // as later code can then index the values directly.
            if (!(n.matrix.empty() || n.matrix.size() == 16) ||
                !(n.translation.empty() || n.translation.size() == 3) ||
                !(n.rotation.empty() || n.rotation.size() == 4) ||
                !(n.scale.empty() || n.scale.size() == 3))
                return Fail(what + " has a transform of the wrong size");
            if (!Finite(n.matrix) || !Finite(n.translation) || !Finite(n.rotation) ||
                !Finite(n.scale))
                return Fail(what + " has a transform that is not finite (NaN or infinity)");
            if (n.rotation.size() == 4) {
                double len = 0;
                for (double x : n.rotation)
                    len += x * x;
                // len is the squared length, so this refuses lengths below 1e-6, which cannot be
                // normalised to a rotation. Quaternions that are merely not of unit length pass.
                if (len < 1e-12) return Fail(what + " has a zero rotation quaternion");
            }
            for (int c : n.children) {
                if (!Index(c, d.nodes.size(), what + " child", "node")) return false;
                if (c == static_cast<int>(i)) return Fail(what + " is its own child");
                // Also catches a child listed twice by the same node, as its parent is already set
                // the second time.
                if (parent[c] >= 0)
                    return Fail(Format("node {} has two parents ({} and {})", c, parent[c], i));
                parent[c] = static_cast<int>(i);
            }
        }
        // Tested before the depth walk, so the two tables below stay small.
        if (d.nodes.size() > kMaxNodes)
            return Fail(Format("{} nodes (at most {})", d.nodes.size(), kMaxNodes));
        // With one parent each, a cycle is a chain of parents that never ends. Depths are
        // found once per node: 0 unknown, -1 on the chain being walked.
        std::vector<int> depth(d.nodes.size(), 0);
        std::vector<int> chain;
        for (size_t i = 0; i < d.nodes.size(); ++i) {
            chain.clear();
            int at = static_cast<int>(i);
            // Climbs until it passes a root (at is -1), meets a node of known depth, or returns to
            // a node marked in this walk.
            while (at >= 0 && depth[at] == 0) {
                depth[at] = -1;
                chain.push_back(at);
                at = parent[at];
            }
            // Nodes of finished walks have depths above 0, so -1 can only come from the current
            // chain. If 0 and 1 are each other's parent, the walk marks both, comes back to 0 and
            // fails.
            if (at >= 0 && depth[at] < 0)
                return Fail(Format("node {} is part of a cycle of nodes", at));
            // Unwinds from the top down. If 0 has parent 1, 1 has parent 2 and 2 is a root, the
            // chain is 0, 1, 2 and the depths become 1 for node 2, 2 for node 1 and 3 for node 0.
            int base = at >= 0 ? depth[at] : 0;
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                depth[*it] = ++base;
            // base is now the depth of node i itself, also when it was known already and the chain
            // is empty.
            if (base > kMaxDepth)
                return Fail(Format("node {} lies {} levels deep (at most {})", i, base, kMaxDepth));
        }
        // Kept for Scenes, which indexes it by node and so must run after this.
        parents_ = std::move(parent);
        return true;
    }

    // A scene may list only root nodes. A node with a parent would be reached twice, once from the
    // scene and once through its parent.
    bool Scenes() {
        // A negative value means that the document names no default scene.
        if (d.defaultScene >= 0 && !Index(d.defaultScene, d.scenes.size(), "the document", "scene"))
            return false;
        for (size_t s = 0; s < d.scenes.size(); ++s)
            for (int n : d.scenes[s].nodes) {
                if (!Index(n, d.nodes.size(), Format("scene {}", s), "node")) return false;
                if (parents_[n] >= 0)
                    return Fail(Format("scene {} lists node {}, which has a parent", s, n));
            }
        return true;
    }

    // Checks that the joints are existing nodes and that there is a matrix for each of them.
    bool Skins() {
        for (size_t s = 0; s < d.skins.size(); ++s) {
            const auto& skin = d.skins[s];
            const std::string what = Format("skin {}", s);
            if (skin.joints.empty()) return Fail(what + " has no joints");
            for (int j : skin.joints)
                if (!Index(j, d.nodes.size(), what + " joint", "node")) return false;
            if (skin.skeleton >= 0 && !Index(skin.skeleton, d.nodes.size(), what, "node"))
                return false;
            // The matrices are optional in glTF; without them each joint uses the identity.
            if (skin.inverseBindMatrices >= 0) {
                if (!Index(skin.inverseBindMatrices, d.accessors.size(), what, "accessor"))
                    return false;
                const auto& a = d.accessors[skin.inverseBindMatrices];
                if (a.type != TINYGLTF_TYPE_MAT4 ||
                    a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
                    return Fail(what + ": the inverse bind matrices have the wrong type");
                // Extra matrices are accepted, missing ones are not: 20 joints with 19 matrices
                // fail, with 21 they pass.
                if (a.count < skin.joints.size())
                    return Fail(Format("{} has {} inverse bind matrices for {} joints", what,
                                       a.count, skin.joints.size()));
            }
        }
        return true;
    }

    // A negative index means the material has no such texture, which is fine.
    bool TextureRef(const tinygltf::TextureInfo& t, const std::string& what) {
        return t.index < 0 || Index(t.index, d.textures.size(), what, "texture");
    }

    // Follows the whole chain that drawing uses: material to texture, texture to image and
    // sampler, and finally the pixels of the image.
    bool Materials() {
        for (size_t m = 0; m < d.materials.size(); ++m) {
            const auto& mat = d.materials[m];
            const std::string what = Format("material {}", m);
            if (!TextureRef(mat.pbrMetallicRoughness.baseColorTexture, what) ||
                !TextureRef(mat.emissiveTexture, what) ||
                !TextureRef(mat.pbrMetallicRoughness.metallicRoughnessTexture, what))
                return false;
            // tinygltf gives these two their own types, so they cannot go through TextureRef.
            if ((mat.normalTexture.index >= 0 &&
                 !Index(mat.normalTexture.index, d.textures.size(), what, "texture")) ||
                (mat.occlusionTexture.index >= 0 &&
                 !Index(mat.occlusionTexture.index, d.textures.size(), what, "texture")))
                return false;
            // Exactly four numbers are needed here, while the emissive colour below may also be
            // left empty.
            if (mat.pbrMetallicRoughness.baseColorFactor.size() != 4 ||
                !Finite(mat.pbrMetallicRoughness.baseColorFactor))
                return Fail(what + " has a bad base colour");
            if (!(mat.emissiveFactor.empty() || mat.emissiveFactor.size() == 3) ||
                !Finite(mat.emissiveFactor))
                return Fail(what + " has a bad emissive colour");
        }
        for (size_t t = 0; t < d.textures.size(); ++t) {
            const auto& tex = d.textures[t];
            const std::string what = Format("texture {}", t);
            // A texture without a source image is accepted, so users of textures must expect a
            // negative source.
            if (tex.source >= 0 && !Index(tex.source, d.images.size(), what, "image")) return false;
            if (tex.sampler >= 0 && !Index(tex.sampler, d.samplers.size(), what, "sampler"))
                return false;
        }
        for (size_t i = 0; i < d.images.size(); ++i) {
            const auto& im = d.images[i];
            if (im.image.empty()) continue;  // not decoded: drawn untextured
            // The exact size lets pixel code index by width and height alone: a 2x2 image must
            // hold 2 * 2 * 4 = 16 bytes.
            if (im.component != 4 || im.bits != 8 ||
                im.image.size() != static_cast<size_t>(im.width) * im.height * 4)
                return Fail(Format("image {} is not 8-bit RGBA", i));
        }
        return true;
    }

    // Samplers come first in each animation, because the channels look up their input and output
    // accessors without testing those indices again.
    bool Animations() {
        for (size_t a = 0; a < d.animations.size(); ++a) {
            const auto& anim = d.animations[a];
            const std::string what = Format("animation {}", a);
            for (size_t s = 0; s < anim.samplers.size(); ++s) {
                const auto& sm = anim.samplers[s];
                const std::string sw = Format("{} sampler {}", what, s);
                if (sm.interpolation != "LINEAR" && sm.interpolation != "STEP" &&
                    sm.interpolation != "CUBICSPLINE")
                    return Fail(Format("{} has interpolation \"{}\"", sw, sm.interpolation));
                if (!Index(sm.input, d.accessors.size(), sw + " input", "accessor") ||
                    !Index(sm.output, d.accessors.size(), sw + " output", "accessor"))
                    return false;
                const auto& in = d.accessors[sm.input];
                // Tested before ReadFloats, so times holds one number per key.
                if (in.type != TINYGLTF_TYPE_SCALAR ||
                    in.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
                    return Fail(sw + ": the key times have the wrong type");
                const auto times = ReadFloats(d, sm.input);
                // Equal neighbours are allowed, so two keys may share a time. Once the order is
                // proven the first time is the smallest, and testing it alone for a negative value
                // is enough.
                for (size_t k = 1; k < times.size(); ++k)
                    if (times[k] < times[k - 1]) return Fail(sw + ": the key times go backwards");
                if (!times.empty() && times.front() < 0)
                    return Fail(sw + ": a key time is negative");
                // A cubic spline stores three entries per key: in-tangent, value and out-tangent.
                const size_t per = sm.interpolation == "CUBICSPLINE" ? 3 : 1;
                const size_t outCount = d.accessors[sm.output].count;
                // Only a multiple is asked for, because morph weights store one value per target
                // and key: 10 keys with 4 targets give 40. Channels with other paths get an exact
                // test below. in.count is at least 1, since Accessors refuses empty accessors, so
                // the divisor is not 0.
                if (outCount % (in.count * per) != 0)
                    return Fail(Format("{}: {} values for {} key times", sw, outCount, in.count));
            }
            for (size_t c = 0; c < anim.channels.size(); ++c) {
                const auto& ch = anim.channels[c];
                const std::string cw = Format("{} channel {}", what, c);
                if (!Index(ch.sampler, anim.samplers.size(), cw, "sampler")) return false;
                // A channel without a target node is accepted, so code that applies channels has
                // to expect a negative target_node.
                if (ch.target_node >= 0 && !Index(ch.target_node, d.nodes.size(), cw, "node"))
                    return false;
                const auto& sm = anim.samplers[ch.sampler];
                const auto& out = d.accessors[sm.output];
                const size_t per = sm.interpolation == "CUBICSPLINE" ? 3 : 1;
                if (ch.target_path == "translation" || ch.target_path == "scale") {
                    if (out.type != TINYGLTF_TYPE_VEC3 ||
                        out.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
                        return Fail(cw + ": the values have the wrong type");
                } else if (ch.target_path == "rotation") {
                    // Rotations may be stored as normalised integers to save space, while
                    // translation and scale must be floats.
                    const bool ok =
                        out.type == TINYGLTF_TYPE_VEC4 &&
                        (out.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT || out.normalized);
                    if (!ok) return Fail(cw + ": the values have the wrong type");
                } else if (ch.target_path != "weights") {
                    return Fail(Format("{} animates \"{}\"", cw, ch.target_path));
                }
                // These paths need one value per key, or three for a cubic spline: 10 keys take 10
                // or 30 values. Weights are left to the looser sampler test.
                if (ch.target_path != "weights" && out.count != d.accessors[sm.input].count * per)
                    return Fail(Format("{}: {} values for {} key times", cw, out.count,
                                       d.accessors[sm.input].count));
            }
        }
        return true;
    }

    const tinygltf::Model& d;
    // Parent index per node, -1 for a root. Empty until Nodes has succeeded.
    std::vector<int> parents_;
};

}  // namespace

// Writes error only on failure; on success the caller's string is left as it was.
bool CheckDocument(const tinygltf::Model& doc, std::string& error) {
    Checker c(doc);
    if (c.Run()) return true;
    error = c.error;
    return false;
}

}  // namespace engine::gltf
