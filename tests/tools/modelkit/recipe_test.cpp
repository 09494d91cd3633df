// Recipes: mistakes are reported by key and never stop the build of the rest; mirrored
// items and variants of a base recipe come out as their keys say.
#include "tools/modelkit/recipe.h"

#include <gtest/gtest.h>

#include "tools/modelkit/glb_writer.h"

namespace modelkit {
namespace {

using nlohmann::json;

// Each pair holds a recipe with a mistake in it and a piece of the message expected. Only the
// first error is compared, so a new case must make its intended mistake the first one reported.
// The comparison looks for a substring, which lets the cases leave out the tail of a message.
TEST(Recipe, MistakesNameTheirKeyAndTheRestIsStillBuilt) {
    // A few cases sit on less obvious edges. The 1e30 rings are a valid JSON number but too large
    // for an int, and 1e300 overflows a float, so both must be refused before any conversion. A
    // bad mirror is reported under "parts.mirror", without the index the other part errors carry.
    // The last case gives no mesh name in its skin, so the clash shows that the name falls back to
    // "body".
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"parts": [{"shape": "blob"}]})", "parts[0].shape: unknown shape \"blob\""},
        {R"({"parts": [{"shape": "box", "colour": "pink"}]})",
         "parts[0].colour: not in the palette"},
        {R"({"parts": [{"shape": "box", "size": [1, 2]}]})", "parts[0].size: not three numbers"},
        {R"({"parts": [{"shape": "sphere", "segments": 1}]})", "parts[0].segments: must be from 3"},
        {R"({"nodes": [{"name": "a", "parent": "b"}]})",
         "nodes.a.parent: not a node defined before"},
        {R"({"nodes": [{"name": "a"}, {"name": "a"}]})", "nodes.a: name used twice"},
        {R"({"nodes": [{"name": "a"}], "clips": [{"name": "c", "times": [0, 1],
            "keys": {"a": {"rotate": [[0, 0, 0]]}}}]})",
         "clips[0].keys.a.rotate: needs one"},
        {R"({"clips": [{"name": "c", "times": [1, 0]}]})", "clips[0].times: needs two or more"},
        {R"({"clips": [{"name": "c", "loop": "yes", "times": [0, 1]}]})",
         "clips[0].loop: not true"},
        {R"({"nodes": [{"name": "a"}], "skin": {}, "clips": [{"name": "c", "times": [0]}]})",
         "clips[0].times: needs two or more"},
        {R"({"clips": [{"name": "c", "times": [0, 1], "keys": [1]}]})",
         "clips[0].keys: not an object"},
        {R"({"nodes": [{"name": "a", "empty": 1}]})", "nodes.a.empty: not true or false"},
        {R"({"parts": [{"shape": "box", "mirror": "x"}]})", "parts.mirror: not true or false"},
        {R"({"parts": [{"shape": "capsule", "rings": 1e30}]})", "parts[0].rings: not a number of"},
        {R"({"parts": [{"shape": "box", "at": [0, 1e300, 0]}]})", "parts[0].at: not three"},
        {R"({"nodes": "root"})", "nodes: not a list"},
        {R"({"nodes": [{"name": "body"}], "skin": {}, "parts": [{"shape": "box"}]})",
         "skin.mesh: \"body\" already names a node"},
    };
    // The trace prints the recipe beside a failure, since all the cases share the same few checks.
    for (const auto& [source, message] : cases) {
        SCOPED_TRACE(source);
        const RecipeResult r = BuildRecipe(json::parse(source));
        // The assertion must come before front(), which is undefined on an empty vector. It also
        // leaves the whole test, so the cases after a failing one do not run.
        ASSERT_FALSE(r.errors.empty());
        EXPECT_NE(r.errors.front().find(message), std::string::npos) << r.errors.front();
        std::vector<uint8_t> out;
        // Only the writer's returned text is checked here; the bytes are not looked at.
        EXPECT_EQ(WriteGlb(r.model, out), "");  // defaults keep the model writable
    }
}

// A variant's clips join the base's (a same-named one replaces it) and carry their events,
// kept within the clip; an event without a name is reported and left out.
TEST(Recipe, AVariantAddsClipsWithTheirEvents) {
    // The base's "wave" has no events, so any found on it later came from the variant.
    const json base = json::parse(R"({
      "nodes": [{"name": "root"}, {"name": "chest", "parent": "root", "at": [0, 1, 0]}],
      "skin": {"mesh": "body"},
      "parts": [{"shape": "box", "at": [0, 1, 0], "colour": "olive", "node": "chest"}],
      "clips": [{"name": "bob", "times": [0, 1], "keys": {"chest": {"move": [[0, 0, 0], [0, 0.1, 0]]}}},
                {"name": "wave", "times": [0, 1], "keys": {}}]
    })");
    // The three events of "wave" cover the three outcomes: 0.5 lies inside the clip and stays, 9
    // lies past the last key time of 2 and is pulled back to it, and the third has a time but no
    // function.
    const json variant = json::parse(R"({
      "base": "soldier",
      "add_clips": [
        {"name": "wave", "times": [0, 2], "keys": {},
         "events": [{"time": 0.5, "function": "Hello", "parameter": "there"},
                    {"time": 9, "function": "Late"}, {"time": 1}]},
        {"name": "throw", "times": [0, 1], "keys": {}, "events": [{"time": 0, "function": "Go"}]}]
    })");
    // The two recipes are merged as JSON first and built as one, so errors count positions in the
    // merged list: "wave" is first in add_clips but is reported as clips[1], the place it takes
    // over from the base.
    const RecipeResult r = BuildRecipe(DeriveRecipe(base, variant));
    // Exactly one error also shows that the late event is moved silently, without a complaint.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("clips[1].events[2].function"), std::string::npos) << r.errors[0];
    const Model& m = r.model;
    // Two base clips plus two added ones give three, because "wave" replaces its namesake in place
    // and only "throw" is appended.
    ASSERT_EQ(m.clips.size(), 3u);
    EXPECT_EQ(m.clips[0].name, "bob");
    EXPECT_TRUE(m.clips[0].events.empty());
    EXPECT_EQ(m.clips[1].name, "wave");
    ASSERT_EQ(m.clips[1].events.size(), 2u);
    EXPECT_EQ(m.clips[1].events[0].function, "Hello");
    EXPECT_EQ(m.clips[1].events[0].parameter, "there");
    EXPECT_FLOAT_EQ(m.clips[1].events[1].time, 2.0f);  // kept at the clip's end
    EXPECT_EQ(m.clips[2].name, "throw");
    std::vector<uint8_t> bytes;
    EXPECT_EQ(WriteGlb(m, bytes), "");
}

// The scale has to reach rest positions, vertices and animation keys alike. If one were missed,
// the clip would pull the bones away from the skin, so each of the three is checked below.
TEST(Recipe, AVariantRecoloursScalesAndAddsToItsBase) {
    const json base = json::parse(R"({
      "nodes": [{"name": "root"}, {"name": "chest", "parent": "root", "at": [0, 1, 0]}],
      "skin": {"mesh": "body"},
      "parts": [{"shape": "box", "at": [0, 1, 0], "colour": "olive", "node": "chest"}],
      "clips": [{"name": "bob", "times": [0, 1], "keys": {"chest": {"move": [[0, 0, 0], [0, 0.1, 0]]}}}]
    })");
    // The added part is coloured boss_gold, which the recolour map does not mention, so it can be
    // told apart from the base's olive box turned boss_red.
    const json variant = json::parse(R"({
      "base": "soldier", "recolour": {"olive": "boss_red"}, "scale": 1.5,
      "add_parts": [{"shape": "box", "size": [0.05, 0.05, 0.01], "at": [0, 1.1, 0.1],
                     "colour": "boss_gold", "node": "chest"}]
    })");
    const RecipeResult r = BuildRecipe(DeriveRecipe(base, variant));
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    const Model& m = r.model;
    // The chest's rest height of 1 times 1.5. Both numbers are exact in binary, so plain equality
    // holds.
    EXPECT_EQ(m.nodes[1].translation, glm::vec3(0, 1.5f, 0));
    const MeshData& body = m.meshes[0].primitives[0];
    // A box has 24 vertices, four for each of its six faces, so that every face can have its own
    // normals; two boxes give 48. Asserting the count first keeps the index 47 below within range.
    ASSERT_EQ(body.vertices.size(), 48u);  // the base's box and the added mark
    // The base's parts come before the added ones: vertex 0 belongs to the recoloured box and
    // vertex 47 is the last of the mark.
    EXPECT_FLOAT_EQ(body.vertices[0].colour.r, palette::kBossRed.r);
    EXPECT_FLOAT_EQ(body.vertices[47].colour.g, palette::kBossGold.g);
    float top = 0;
    for (const Vertex& v : body.vertices)
        top = std::max(top, v.position.y);
    // The mark is 0.05 high and centred at 1.1, so it reaches 1.1 + 0.025 = 1.125, and 1.125 x 1.5
    // = 1.6875.
    EXPECT_FLOAT_EQ(top, 1.6875f);  // the mark's top, 1.125 m, scaled
    // A "move" key is an offset from the rest position in the recipe, but the built channel holds
    // the full translation.
    const Channel& bob = m.clips[0].channels[0];
    EXPECT_FLOAT_EQ(bob.values[1].y, 1.65f);  // (rest 1 plus 0.1) scaled
    // Still a writable skinned model.
    std::vector<uint8_t> bytes;
    EXPECT_EQ(WriteGlb(m, bytes), "");
}

// The twin's name swaps the _L ending for _R and its x changes sign, while y and z stay. The
// mirrored part follows to the twin node, although the recipe names only arm_L.
TEST(Recipe, MirroredItemsGetTheirRightHandTwins) {
    const RecipeResult r = BuildRecipe(json::parse(R"({
      "nodes": [{"name": "body"}, {"name": "arm_L", "parent": "body", "at": [0.3, 1, 0], "mirror": true}],
      "parts": [{"shape": "box", "at": [0.3, 1, 0.1], "rotate": [0, 20, 0], "node": "arm_L", "mirror": true}]
    })"));
    ASSERT_TRUE(r.errors.empty());
    const int right = r.model.FindNode("arm_R");
    ASSERT_GE(right, 0);
    EXPECT_EQ(r.model.nodes[right].translation, glm::vec3(-0.3f, 1, 0));
    // This recipe has no skin, so the part becomes a mesh carried by its node. The assertion
    // guards the index into meshes below.
    ASSERT_GE(r.model.nodes[right].mesh, 0);
    // Rigid parts are stored in their node's space: the twin sits 0.1 m before arm_R.
    glm::vec3 centre(0.0f);
    // A box's vertices lie evenly about its middle, so their mean is its centre, and the 20 degree
    // turn does not move it. In model space the twin is at (-0.3, 1, 0.1); taking away arm_R's
    // (-0.3, 1, 0) leaves (0, 0, 0.1).
    const MeshData& box = r.model.meshes[r.model.nodes[right].mesh].primitives[0];
    for (const Vertex& v : box.vertices)
        centre += v.position / float(box.vertices.size());
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.z, 0.1f, 1e-5f);
}

}  // namespace
}  // namespace modelkit
