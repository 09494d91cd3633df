// What the kit writes reads back with tinygltf as it was made, byte for byte the same
// each time; broken models are refused naming the fault.
#include <gtest/gtest.h>

#include <functional>

#include "tools/modelkit/glb_compare.h"
#include "tools/modelkit/glb_reader.h"
#include "tools/modelkit/glb_writer.h"
#include "tools/modelkit/recipe.h"
#include "tools/modelkit/tinygltf.h"

namespace modelkit {
namespace {

using nlohmann::json;

// Two bones, an empty, a knee blend, a rigid second mesh-free node and a clip.
json Leg() {
    // Node positions are given in model space, not relative to the parent: the shin at 0.5 under
    // the thigh at 1 is stored with a translation of -0.5. The tests below rely on the node order
    // root 0, thigh 1, shin 2, toe_point 3.
    return json::parse(R"({
  "nodes": [
    {"name": "root"},
    {"name": "thigh", "parent": "root", "at": [0, 1, 0]},
    {"name": "shin", "parent": "thigh", "at": [0, 0.5, 0]},
    {"name": "toe_point", "parent": "shin", "at": [0, 0, 0.2], "empty": true}
  ],
  "skin": {"mesh": "leg"},
  "parts": [
    {"shape": "capsule", "radius": 0.08, "from": [0, 1, 0], "to": [0, 0.5, 0], "colour": "khaki", "node": "thigh"},
    {"shape": "capsule", "radius": 0.07, "from": [0, 0.5, 0], "to": [0, 0.05, 0], "colour": "khaki", "node": "shin"},
    {"shape": "box", "size": [0.1, 0.1, 0.25], "at": [0, 0.05, 0.05], "colour": "metal", "material": "metal", "node": "shin"}
  ],
  "blends": [{"parent": "thigh", "child": "shin", "width": 0.08, "reach": 0.2}],
  "clips": [{"name": "kick", "loop": false, "times": [0, 0.5],
             "keys": {"thigh": {"rotate": [[0, 0, 0], [-60, 0, 0]]},
                      "shin": {"move": [[0, 0, 0], [0, 0.1, 0]]}}}]
})");
}

// Writes the model to bytes and parses them again. The checks are EXPECT because gtest's ASSERT
// macros return without a value and so cannot be used in a function that returns one.
tinygltf::Model ReadBack(const Model& model) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(WriteGlb(model, bytes), "");
    tinygltf::Model g;
    EXPECT_EQ(ReadGlb(bytes, g), "");
    return g;
}

// Copies an accessor's elements out of its buffer as one packed array, so component k of element i
// is at i * components + k. It looks at neither the component type nor a stride, so T and
// components must match what the file holds and the data must be tightly packed.
template <typename T>
std::vector<T> Read(const tinygltf::Model& g, int accessor, int components) {
    const tinygltf::Accessor& a = g.accessors[accessor];
    const tinygltf::BufferView& v = g.bufferViews[a.bufferView];
    std::vector<T> out(a.count * components);
    std::memcpy(out.data(), g.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset,
                out.size() * sizeof(T));
    return out;
}

TEST(Glb, ASkinnedRecipeReadsBackAsBuilt) {
    const RecipeResult built = BuildRecipe(Leg());
    ASSERT_TRUE(built.errors.empty()) << built.errors.front();
    const Model& m = built.model;
    const tinygltf::Model g = ReadBack(m);

    ASSERT_EQ(g.nodes.size(), m.nodes.size());
    for (size_t i = 0; i < m.nodes.size(); ++i)
        EXPECT_EQ(g.nodes[i].name, m.nodes[i].name);
    EXPECT_EQ(g.nodes[2].translation, (std::vector<double>{0, -0.5, 0}));  // shin under thigh
    ASSERT_EQ(g.nodes[3].translation.size(), 3u);
    EXPECT_NEAR(g.nodes[3].translation[2], 0.2, 1e-4);
    ASSERT_EQ(g.skins.size(), 1u);
    EXPECT_EQ(g.skins[0].joints, (std::vector<int>{0, 1, 2}));  // the empty is no bone
    EXPECT_EQ(g.skins[0].skeleton, 0);
    const std::vector<float> ibm = Read<float>(g, g.skins[0].inverseBindMatrices, 16);
    // glTF stores matrices column by column, so entry 13 of the 16 is the y of the translation;
    // joint 2 starts at 32, which makes this index 45.
    EXPECT_FLOAT_EQ(ibm[16 * 2 + 13], -0.5f);  // shin's bind: 0.5 m up, undone

    ASSERT_EQ(g.meshes.size(), 1u);
    const tinygltf::Node& body = g.nodes.back();
    EXPECT_EQ(body.name, "leg");
    EXPECT_EQ(body.skin, 0);
    ASSERT_EQ(g.meshes[0].primitives.size(), 2u);  // matte and metal parts
    EXPECT_EQ(g.materials.size(), 2u);             // and no unused glow
    int blended = 0;
    for (size_t p = 0; p < 2; ++p) {
        const MeshData& src = m.meshes[0].primitives[p];
        const tinygltf::Primitive& prim = g.meshes[0].primitives[p];
        // Materials are matched by name because leaving out an unused one can shift the indices in
        // the file.
        EXPECT_EQ(g.materials[prim.material].name, m.materials[src.material].name);
        const auto pos = prim.attributes.at("POSITION");
        EXPECT_EQ(g.accessors[pos].count, src.vertices.size());
        EXPECT_EQ(g.accessors[prim.indices].count, src.indices.size());
        // The joints are read as bytes just below, which would give nonsense if the file stored
        // them as 16-bit numbers, so the test stops here on another type.
        ASSERT_EQ(g.accessors[prim.attributes.at("JOINTS_0")].componentType,
                  TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
        const auto joints = Read<uint8_t>(g, prim.attributes.at("JOINTS_0"), 4);
        const auto weights = Read<float>(g, prim.attributes.at("WEIGHTS_0"), 4);
        for (size_t v = 0; v < src.vertices.size(); ++v) {
            float sum = 0;
            int used = 0;
            for (int k = 0; k < 4; ++k) {
                const float w = weights[v * 4 + k];
                sum += w;
                used += w > 0;
                EXPECT_LT(joints[v * 4 + k], g.skins[0].joints.size());
                EXPECT_NEAR(w, src.vertices[v].weights[k], 1e-4f);
                // A slot without weight has to name joint 0 in the file, whatever joint the source
                // vertex has there.
                EXPECT_EQ(joints[v * 4 + k], w > 0 ? src.vertices[v].joints[k] : 0);
            }
            // The sum must be exactly 1 when added in slot order, while the 1e-4 above lets a
            // single weight differ slightly from its source.
            EXPECT_EQ(sum, 1.0f);
            EXPECT_LE(used, 4);
            blended += used > 1;
        }
    }
    EXPECT_GT(blended, 8);  // the knee ring shares thigh and shin

    ASSERT_EQ(g.animations.size(), 1u);
    const tinygltf::Animation& kick = g.animations[0];
    EXPECT_EQ(kick.name, "kick");
    EXPECT_FALSE(kick.extras.Get("loop").Get<bool>());
    // The keyed move and rotation, then the unturned bones held in their rest pose.
    ASSERT_EQ(kick.channels.size(), 4u);
    EXPECT_EQ(kick.channels[0].target_path, "translation");
    EXPECT_EQ(kick.channels[1].target_path, "rotation");
    // The thigh already has its keyed rotation, so the root (0) and the shin (2) are the bones
    // left to hold; the empty toe_point gets no channel.
    EXPECT_EQ(kick.channels[2].target_node, 0);
    EXPECT_EQ(kick.channels[3].target_node, 2);
    EXPECT_EQ(kick.channels[3].target_path, "rotation");
    const auto& input = g.accessors[kick.samplers[1].input];
    EXPECT_EQ(input.maxValues, std::vector<double>{0.5});
    const auto turn = Read<float>(g, kick.samplers[1].output, 4);
    // Each key is a quaternion of four floats, so index 4 is the x of the second key. A quaternion
    // holds the sine of half the angle: -60 degrees gives -sin(30) = -0.5.
    EXPECT_NEAR(turn[4], -std::sin(glm::radians(30.0f)), 1e-4f);  // x of a -60 degree turn
    const auto move = Read<float>(g, kick.samplers[0].output, 3);
    // Moves are three floats a key, so index 4 is the second key's y. Recipe keys are offsets from
    // the rest position, whereas the file stores the sum.
    EXPECT_NEAR(move[4], -0.4f, 1e-4f);  // rest -0.5 plus 0.1
}

TEST(Glb, TheSameRecipeGivesTheSameBytes) {
    std::vector<uint8_t> a, b, c;
    ASSERT_EQ(WriteGlb(BuildRecipe(Leg()).model, a), "");
    ASSERT_EQ(WriteGlb(BuildRecipe(Leg()).model, b), "");
    EXPECT_EQ(a, b);
    json moved = Leg();
    // One radius changes from 0.08 to 0.081, which shows that the equality above does not come
    // from output that ignores its input.
    moved["parts"][0]["radius"] = 0.081;
    ASSERT_EQ(WriteGlb(BuildRecipe(moved).model, c), "");
    EXPECT_NE(a, c);
    // A GLB header takes 12 bytes; checking this first also keeps the four-byte read below inside
    // the array.
    ASSERT_GE(a.size(), 12u);
    EXPECT_EQ(std::string(a.begin(), a.begin() + 4), "glTF");
    EXPECT_EQ(a.size() % 4, 0u);
}

TEST(Glb, ComparingToleratesLastBitRoundingOnly) {
    // One grid step is about 0.000015, some 650 times smaller than the 0.01 used in the rows that
    // must be seen as different.
    constexpr float kStep = 1.0f / 65536.0f;
    std::vector<uint8_t> base;
    ASSERT_EQ(WriteGlb(BuildRecipe(Leg()).model, base), "");
    struct Case {
        const char* name;
        std::function<void(Model&)> change;
        bool same;
    };
    const std::vector<Case> cases = {
        {"a vertex one grid step off",
         [&](Model& m) { m.meshes[0].primitives[0].vertices[5].position.x += kStep; }, true},
        {"a bone one grid step off", [&](Model& m) { m.nodes[2].translation.y += kStep; }, true},
        {"a vertex a centimetre off",
         [](Model& m) { m.meshes[0].primitives[0].vertices[5].position.x += 0.01f; }, false},
        {"a bone a centimetre off", [](Model& m) { m.nodes[2].translation.y += 0.01f; }, false},
        {"a triangle turned",
         [](Model& m) {
             // Swapping two corners keeps the same three vertices but reverses the winding, so the
             // triangle faces the other way.
             std::swap(m.meshes[0].primitives[0].indices[1], m.meshes[0].primitives[0].indices[2]);
         },
         false},
        {"a vertex on another bone",
         [](Model& m) {
             // The replacement is another joint the skin has (2 becomes 1, anything else becomes
             // 2), so WriteGlb still accepts the model and the difference is left for CompareGlb
             // to find.
             uint16_t& joint = m.meshes[0].primitives[0].vertices[0].joints[0];
             joint = joint == 2 ? 1 : 2;
         },
         false},
        {"a renamed node", [](Model& m) { m.nodes[1].name = "femur"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The model is built again for each case so that the edits do not add up.
        Model m = BuildRecipe(Leg()).model;
        c.change(m);
        std::vector<uint8_t> other;
        ASSERT_EQ(WriteGlb(m, other), "");
        // CompareGlb returns a description of the difference, and an empty string means the files
        // count as the same.
        EXPECT_EQ(CompareGlb(base, other).empty(), c.same) << CompareGlb(base, other);
    }
    EXPECT_NE(CompareGlb(base, {}), "");
}

TEST(Glb, BrokenModelsAreRefusedNamingTheFault) {
    Model skinned = BuildRecipe(Leg()).model;
    skinned.meshes[0].primitives[0].vertices[3].weights = {0, 0, 0, 0};
    Model badJoint = BuildRecipe(Leg()).model;
    // The leg's skin has joints 0 to 2, so 9 is out of range.
    badJoint.meshes[0].primitives[0].vertices[0].joints[0] = 9;
    Model backwards = BuildRecipe(Leg()).model;
    // The thigh (1) gets the shin (2) as its parent, which breaks the rule that a parent stands
    // before its children in the node list.
    backwards.nodes[1].parent = 2;
    Model keys = BuildRecipe(Leg()).model;
    keys.clips[0].channels[0].times = {0.5f, 0.0f};
    Model nan = BuildRecipe(Leg()).model;
    nan.meshes[0].primitives[1].vertices[2].normal.y = std::nanf("");
    const std::vector<std::pair<Model*, std::string>> cases = {
        {&skinned, "bound to no bone"},      {&badJoint, "names a joint the skin lacks"},
        {&backwards, "does not precede it"}, {&keys, "do not increase"},
        {&nan, "not a finite number"},
    };
    for (const auto& [model, message] : cases) {
        std::vector<uint8_t> out;
        EXPECT_NE(WriteGlb(*model, out).find(message), std::string::npos) << message;
        // A refused model must leave the output empty, so a caller cannot save half a file.
        EXPECT_TRUE(out.empty());
    }
    tinygltf::Model g;
    // These eight bytes are the magic and version 2, cut off before the total length that
    // completes the header.
    EXPECT_NE(ReadGlb({'g', 'l', 'T', 'F', 2, 0, 0, 0}, g), "");
}

}  // namespace
}  // namespace modelkit
