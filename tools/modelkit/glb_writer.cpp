/*
 * Turns a model into binary glTF, in memory or on disk. SaveGlb calls WriteGlb, which runs
 * CheckModel first; the later steps index materials, meshes, joints and nodes on the strength of
 * that check and do not test the ranges again. One GltfBuilder then gathers the document: each
 * block of numbers goes into its single buffer, and the accessor index that comes back is stored
 * where it is used. Materials are renumbered before the meshes that refer to them, while meshes
 * and nodes keep the model's own indices.
 */
#include "tools/modelkit/glb_writer.h"

#include "tools/modelkit/tinygltf.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace modelkit {

// Rounds to the nearest multiple of 1/65536: 0.1 becomes 6554/65536, about 0.100006. A tiny
// negative such as -0.000001 rounds to negative zero, which equals zero but has different bytes,
// hence the last line.
float Snap(float value) {
    constexpr float kGrid = 65536.0f;
    const float s = std::round(value * kGrid) / kGrid;
    return s == 0.0f ? 0.0f : s;  // no negative zero
}

namespace {

// Decodes one sRGB channel to the linear light glTF expects in vertex colours; 0.5 becomes about
// 0.214.
float Linear(float srgb) {
    return srgb <= 0.04045f ? srgb / 12.92f : std::pow((srgb + 0.055f) / 1.055f, 2.4f);
}

// Holds the document being built and its one binary buffer. Data is only appended, so offsets and
// indices already handed out stay valid.
class GltfBuilder {
  public:
    tinygltf::Model gltf;

    GltfBuilder() {
        gltf.buffers.emplace_back();
        gltf.asset.version = "2.0";
        gltf.asset.generator = "railshot modelkit";
    }

    // A tightly packed accessor over its own buffer view.
    int Accessor(const std::vector<float>& values, int type, int components, int target,
                 bool bounds) {
        const int view = View(values.data(), values.size() * sizeof(float), target);
        tinygltf::Accessor a;
        a.bufferView = view;
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        a.count = values.size() / static_cast<size_t>(components);
        a.type = type;
        // The first element seeds both bounds, so the zeros from assign never reach the result.
        // For the VEC3 values 1, 5, 2, 0, 7, 3 the minimum is 0, 5, 2 and the maximum 1, 7, 3.
        if (bounds) {
            a.minValues.assign(components, 0.0);
            a.maxValues.assign(components, 0.0);
            for (size_t i = 0; i < values.size(); ++i) {
                const size_t c = i % static_cast<size_t>(components);
                if (i < static_cast<size_t>(components) || values[i] < a.minValues[c])
                    a.minValues[c] = values[i];
                if (i < static_cast<size_t>(components) || values[i] > a.maxValues[c])
                    a.maxValues[c] = values[i];
            }
        }
        gltf.accessors.push_back(a);
        return static_cast<int>(gltf.accessors.size()) - 1;
    }

    // The caller must pass a componentType that matches T, because the bytes are copied as they
    // are and nothing here compares the two.
    template <typename T>
    int IntAccessor(const std::vector<T>& values, int componentType, int type, int components,
                    int target) {
        const int view = View(values.data(), values.size() * sizeof(T), target);
        tinygltf::Accessor a;
        a.bufferView = view;
        a.componentType = componentType;
        a.count = values.size() / static_cast<size_t>(components);
        a.type = type;
        gltf.accessors.push_back(a);
        return static_cast<int>(gltf.accessors.size()) - 1;
    }

  private:
    int View(const void* data, size_t bytes, int target) {
        std::vector<unsigned char>& buf = gltf.buffers[0].data;
        // Float data must start on a 4-byte boundary. After three 16-bit indices, 6 bytes, two
        // zeros are added; they belong to no view, since the offset is read afterwards.
        while (buf.size() % 4 != 0)
            buf.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = buf.size();
        v.byteLength = bytes;
        v.target = target;
        const auto* p = static_cast<const unsigned char*>(data);
        buf.insert(buf.end(), p, p + bytes);
        gltf.bufferViews.push_back(v);
        return static_cast<int>(gltf.bufferViews.size()) - 1;
    }
};

std::vector<double> Doubles(std::initializer_list<float> values) {
    std::vector<double> out;
    for (float v : values)
        out.push_back(Snap(v));
    return out;
}

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Returns the first problem found, or an empty string. It also fills skinnedMesh, one flag per
// mesh, which decides whether AddPrimitive stores joints and weights.
std::string CheckModel(const Model& model, std::vector<bool>& skinnedMesh) {
    const int nodeCount = static_cast<int>(model.nodes.size());
    skinnedMesh.assign(model.meshes.size(), false);
    for (int i = 0; i < nodeCount; ++i) {
        const Node& n = model.nodes[i];
        // A parent index below the node's own rules out cycles; a negative one marks a root.
        // WriteGlb relies on this order when it collects children.
        if (n.parent >= i) return "node \"" + n.name + "\" has a parent that does not precede it";
        if (n.mesh >= static_cast<int>(model.meshes.size()))
            return "node \"" + n.name + "\" names a missing mesh";
        if (n.skinned && n.mesh < 0) return "node \"" + n.name + "\" is skinned without a mesh";
        if (!Finite(n.translation) || !Finite(n.scale) || !std::isfinite(n.rotation.w) ||
            !Finite(glm::vec3(n.rotation.x, n.rotation.y, n.rotation.z)))
            return "node \"" + n.name + "\" has a transform that is not a finite number";
        // The flag belongs to the mesh, so one skinned node is enough to have its weights checked
        // and stored, even if other nodes use the mesh unskinned.
        if (n.skinned) skinnedMesh[n.mesh] = true;
    }
    for (int j : model.joints)
        if (j < 0 || j >= nodeCount) return "a skin joint is not a node";
    for (size_t m = 0; m < model.meshes.size(); ++m) {
        const Mesh& mesh = model.meshes[m];
        if (skinnedMesh[m] && model.joints.empty())
            return "mesh \"" + mesh.name + "\" is skinned but the model has no joints";
        for (const MeshData& p : mesh.primitives) {
            if (p.vertices.empty() || p.indices.empty() || p.indices.size() % 3 != 0)
                return "mesh \"" + mesh.name + "\" has an empty or partial primitive";
            if (p.material < 0 || p.material >= static_cast<int>(model.materials.size()))
                return "mesh \"" + mesh.name + "\" uses a missing material";
            for (const Vertex& v : p.vertices)
                if (!Finite(v.position) || !Finite(v.normal) || !Finite(glm::vec3(v.uv, 0.0f)))
                    return "mesh \"" + mesh.name + "\" has a vertex that is not a finite number";
            for (uint32_t i : p.indices)
                if (i >= p.vertices.size())
                    return "mesh \"" + mesh.name + "\" indexes past its vertices";
            if (!skinnedMesh[m]) continue;
            for (const Vertex& v : p.vertices) {
                float sum = 0.0f;
                for (int k = 0; k < kMaxWeights; ++k) {
                    if (v.weights[k] < 0.0f)
                        return "mesh \"" + mesh.name + "\" has a negative weight";
                    // Only slots with weight are checked; AddPrimitive writes joint 0 for the
                    // others, whatever index they hold.
                    if (v.weights[k] > 0.0f && v.joints[k] >= model.joints.size())
                        return "mesh \"" + mesh.name + "\" names a joint the skin lacks";
                    sum += v.weights[k];
                }
                // NormaliseWeights leaves such a vertex unchanged, and the remainder step in
                // AddPrimitive would then tie it fully to whatever joint its first slot names.
                if (sum <= 0.0f) return "mesh \"" + mesh.name + "\" has a vertex bound to no bone";
            }
        }
    }
    for (const Clip& clip : model.clips)
        for (const Channel& c : clip.channels) {
            if (c.node < 0 || c.node >= nodeCount)
                return "clip \"" + clip.name + "\" animates a missing node";
            if (c.times.empty() || c.times.size() != c.values.size())
                return "clip \"" + clip.name + "\" has keys without values";
            for (const glm::vec4& v : c.values)
                if (!Finite(glm::vec3(v)) || !std::isfinite(v.w))
                    return "clip \"" + clip.name + "\" has a key that is not a finite number";
            // Negating the greater-than makes a NaN time fail here too, as comparisons with NaN
            // are false.
            for (size_t k = 1; k < c.times.size(); ++k)
                if (!(c.times[k] > c.times[k - 1]))
                    return "clip \"" + clip.name + "\" has key times that do not increase";
        }
    return {};
}

// Splits the vertices into one flat array per attribute and gives each its own accessor. The order
// of the accessor calls fixes the layout of the buffer. `material` is the renumbered index, not
// p.material.
void AddPrimitive(GltfBuilder& b, const MeshData& p, int material, bool skinned, size_t jointCount,
                  tinygltf::Mesh& mesh) {
    std::vector<float> pos, nrm, uv, col, wgt;
    std::vector<uint8_t> j8;
    std::vector<uint16_t> j16;
    for (const Vertex& v : p.vertices) {
        for (int k = 0; k < 3; ++k)
            pos.push_back(Snap(v.position[k]));
        for (int k = 0; k < 3; ++k)
            nrm.push_back(Snap(v.normal[k]));
        uv.push_back(Snap(v.uv.x));
        uv.push_back(Snap(v.uv.y));
        for (float c : {v.colour.r, v.colour.g, v.colour.b})
            col.push_back(Snap(Linear(c)));
        col.push_back(1.0f);
        if (!skinned) continue;
        // Works on a copy, as the model is const. After sorting, slot 0 holds at least a quarter
        // of the weight, ample room to absorb the rounding below.
        Vertex n = v;
        NormaliseWeights(n);
        // The first weight takes what the snapped others leave, so the four sum to one exactly.
        float rest = 0.0f;
        for (int k = 1; k < kMaxWeights; ++k)
            rest += n.weights[k] = Snap(n.weights[k]);
        // With three equal influences the two later ones snap to 21845/65536 and the first takes
        // 21846/65536. All are multiples of the grid step, so the float arithmetic is exact.
        n.weights[0] = 1.0f - rest;
        for (int k = 0; k < kMaxWeights; ++k) {
            // Tested after snapping, because a small weight may have become zero; such a slot
            // names joint 0.
            const uint16_t joint = n.weights[k] > 0.0f ? n.joints[k] : 0;
            // With up to 256 joints the highest index is 255, which fits a byte. The same test
            // picks the filled array again for JOINTS_0.
            if (jointCount <= 256)
                j8.push_back(static_cast<uint8_t>(joint));
            else
                j16.push_back(joint);
            wgt.push_back(n.weights[k]);
        }
    }
    tinygltf::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.material = material;
    prim.attributes["POSITION"] =
        b.Accessor(pos, TINYGLTF_TYPE_VEC3, 3, TINYGLTF_TARGET_ARRAY_BUFFER, true);
    prim.attributes["NORMAL"] =
        b.Accessor(nrm, TINYGLTF_TYPE_VEC3, 3, TINYGLTF_TARGET_ARRAY_BUFFER, false);
    prim.attributes["TEXCOORD_0"] =
        b.Accessor(uv, TINYGLTF_TYPE_VEC2, 2, TINYGLTF_TARGET_ARRAY_BUFFER, false);
    prim.attributes["COLOR_0"] =
        b.Accessor(col, TINYGLTF_TYPE_VEC4, 4, TINYGLTF_TARGET_ARRAY_BUFFER, false);
    if (skinned) {
        prim.attributes["JOINTS_0"] =
            jointCount <= 256 ? b.IntAccessor(j8, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                              TINYGLTF_TYPE_VEC4, 4, TINYGLTF_TARGET_ARRAY_BUFFER)
                              : b.IntAccessor(j16, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                              TINYGLTF_TYPE_VEC4, 4, TINYGLTF_TARGET_ARRAY_BUFFER);
        prim.attributes["WEIGHTS_0"] =
            b.Accessor(wgt, TINYGLTF_TYPE_VEC4, 4, TINYGLTF_TARGET_ARRAY_BUFFER, false);
    }
    if (p.vertices.size() <= 65536) {
        std::vector<uint16_t> idx(p.indices.begin(), p.indices.end());
        prim.indices = b.IntAccessor(idx, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                     TINYGLTF_TYPE_SCALAR, 1, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    } else {
        prim.indices = b.IntAccessor(p.indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                                     TINYGLTF_TYPE_SCALAR, 1, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    }
    mesh.primitives.push_back(std::move(prim));
}

}  // namespace

// Builds everything in memory and replaces `out` only once tinygltf has succeeded, so after an
// error it keeps its old content.
std::string WriteGlb(const Model& model, std::vector<uint8_t>& out) {
    std::vector<bool> skinnedMesh;
    if (std::string error = CheckModel(model, skinnedMesh); !error.empty()) return error;
    GltfBuilder b;
    tinygltf::Model& g = b.gltf;
    // Only the materials some primitive uses, in the model's order.
    std::vector<int> materialIndex(model.materials.size(), -1);
    // Used materials are first marked 0, then each mark becomes the new index. With materials 0
    // and 2 of three in use, the table goes from 0, -1, 0 to 0, -1, 1.
    for (const Mesh& mesh : model.meshes)
        for (const MeshData& p : mesh.primitives)
            materialIndex[p.material] = 0;
    for (size_t i = 0; i < model.materials.size(); ++i) {
        if (materialIndex[i] < 0) continue;
        materialIndex[i] = static_cast<int>(g.materials.size());
        const Material& m = model.materials[i];
        tinygltf::Material mat;
        mat.name = m.name;
        // glTF multiplies the base colour by the vertex colour, so white leaves the painted
        // colours as they are.
        mat.pbrMetallicRoughness.baseColorFactor = {1.0, 1.0, 1.0, 1.0};
        mat.pbrMetallicRoughness.metallicFactor = Snap(m.metallic);
        mat.pbrMetallicRoughness.roughnessFactor = Snap(m.roughness);
        mat.emissiveFactor = Doubles({m.emissive.x, m.emissive.y, m.emissive.z});
        g.materials.push_back(std::move(mat));
    }
    for (size_t m = 0; m < model.meshes.size(); ++m) {
        tinygltf::Mesh mesh;
        mesh.name = model.meshes[m].name;
        for (const MeshData& p : model.meshes[m].primitives)
            AddPrimitive(b, p, materialIndex[p.material], skinnedMesh[m], model.joints.size(),
                         mesh);
        g.meshes.push_back(std::move(mesh));
    }
    tinygltf::Scene scene;
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const Node& n = model.nodes[i];
        tinygltf::Node node;
        node.name = n.name;
        if (n.translation != glm::vec3(0.0f))
            node.translation = Doubles({n.translation.x, n.translation.y, n.translation.z});
        const glm::quat r = glm::normalize(n.rotation);
        if (r != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) node.rotation = Doubles({r.x, r.y, r.z, r.w});
        if (n.scale != glm::vec3(1.0f)) node.scale = Doubles({n.scale.x, n.scale.y, n.scale.z});
        node.mesh = n.mesh;
        // The one skin is added below as index 0. CheckModel has made sure that joints exist when
        // a node is skinned.
        if (n.skinned) node.skin = 0;
        // glTF lists children rather than parents, so the links are turned round. Starting at i +
        // 1 is enough because a parent precedes its children.
        for (size_t c = i + 1; c < model.nodes.size(); ++c)
            if (model.nodes[c].parent == static_cast<int>(i))
                node.children.push_back(static_cast<int>(c));
        if (n.parent < 0) scene.nodes.push_back(static_cast<int>(i));
        g.nodes.push_back(std::move(node));
    }
    scene.name = "Scene";
    g.scenes.push_back(std::move(scene));
    g.defaultScene = 0;
    if (!model.joints.empty()) {
        tinygltf::Skin skin;
        skin.name = "skin";
        std::vector<float> ibm;
        for (int j : model.joints) {
            // Takes a vertex from model space in the rest pose into the joint's own space. Both
            // glm and glTF order matrices by column, so no transpose is needed.
            const glm::mat4 inv = glm::inverse(model.GlobalTransform(j));
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    ibm.push_back(Snap(inv[c][r]));
            // Joints keep the model's list order, because the joint numbers in the vertices are
            // positions in that list.
            skin.joints.push_back(j);
            if (skin.skeleton < 0 && model.JointOf(model.nodes[j].parent) < 0) skin.skeleton = j;
        }
        skin.inverseBindMatrices = b.Accessor(ibm, TINYGLTF_TYPE_MAT4, 16, 0, false);
        g.skins.push_back(std::move(skin));
    }
    for (const Clip& clip : model.clips) {
        tinygltf::Animation anim;
        anim.name = clip.name;
        for (const Channel& c : clip.channels) {
            std::vector<float> times, values;
            const int width = c.path == Path::kRotation ? 4 : 3;
            for (size_t k = 0; k < c.times.size(); ++k) {
                times.push_back(Snap(c.times[k]));
                glm::vec4 v = c.values[k];
                // glTF wants unit quaternions, so keys are scaled to length one before snapping.
                if (c.path == Path::kRotation) v = glm::normalize(v);
                for (int i = 0; i < width; ++i)
                    values.push_back(Snap(v[i]));
            }
            tinygltf::AnimationSampler s;
            s.input = b.Accessor(times, TINYGLTF_TYPE_SCALAR, 1, 0, true);
            s.output = b.Accessor(values, width == 4 ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3,
                                  width, 0, false);
            s.interpolation = "LINEAR";
            tinygltf::AnimationChannel ch;
            // Read before the push below, so it is the index this sampler is about to get.
            ch.sampler = static_cast<int>(anim.samplers.size());
            ch.target_node = c.node;
            ch.target_path = c.path == Path::kTranslation ? "translation"
                             : c.path == Path::kRotation  ? "rotation"
                                                          : "scale";
            anim.samplers.push_back(std::move(s));
            anim.channels.push_back(std::move(ch));
        }
        // glTF animations have no field for looping or events, so both travel in extras. The loop
        // flag is always written, the event list only when there are events.
        tinygltf::Value::Object extras;
        extras["loop"] = tinygltf::Value(clip.loop);
        if (!clip.events.empty()) {
            tinygltf::Value::Array list;
            for (const ClipEvent& e : clip.events) {
                tinygltf::Value::Object ev;
                ev["time"] = tinygltf::Value(static_cast<double>(e.time));
                ev["function"] = tinygltf::Value(e.function);
                if (!e.parameter.empty()) ev["parameter"] = tinygltf::Value(e.parameter);
                list.emplace_back(std::move(ev));
            }
            extras["events"] = tinygltf::Value(std::move(list));
        }
        anim.extras = tinygltf::Value(std::move(extras));
        g.animations.push_back(std::move(anim));
    }
    // Rounds the length up to a multiple of 4, so 10 bytes become 12, as a binary glTF chunk must
    // end on a 4-byte boundary.
    g.buffers[0].data.resize((g.buffers[0].data.size() + 3) / 4 * 4, 0);
    std::ostringstream stream;
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToStream(&g, stream, false, true)) return "tinygltf could not write";
    const std::string bytes = stream.str();
    out.assign(bytes.begin(), bytes.end());
    return {};
}

// The model is converted before the file is opened, so one that fails the check leaves an existing
// file untouched.
std::string SaveGlb(const Model& model, const std::filesystem::path& file) {
    std::vector<uint8_t> bytes;
    if (std::string error = WriteGlb(model, bytes); !error.empty()) return error;
    std::error_code ec;
    // The error code keeps a file-system error from throwing. If the folder is still missing, the
    // stream fails to open and the test after the write reports it.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    if (!f) return "cannot write " + file.string();
    return {};
}

}  // namespace modelkit
