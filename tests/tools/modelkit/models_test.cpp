// The shipped models keep what code and other tools rely on: the soldier's node names,
// bones and clips, its size and facing, and clips that move it the way their names say.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "tools/modelkit/glb_reader.h"
#include "tools/modelkit/pose.h"
#include "tools/modelkit/recipe.h"
#include "tools/modelkit/tinygltf.h"

namespace modelkit {
namespace {

// The recipe and table sources are looked up in assets-src beside this directory, through
// parent_path(). The macro must therefore not end in a slash, since the parent of "x/assets/" is
// "x/assets" and not "x".
const std::filesystem::path kAssets = RAILSHOT_SOURCE_ASSETS;

// Loads a binary model from the assets. Tests using this check the exported file, whereas those
// using Recipe() check what the JSON source builds, so the two can disagree while an edited recipe
// has not been exported again.
tinygltf::Model Shipped(const std::string& name) {
    std::ifstream in(kAssets / "Entities" / "Models" / (name + ".glb"), std::ios::binary);
    // istreambuf_iterator hands over raw characters without skipping white space, and the empty
    // braces stand for the end of the stream.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    tinygltf::Model g;
    EXPECT_EQ(ReadGlb(bytes, g), "") << name;
    return g;
}

// A recipe's source with its base recipes beneath it.
nlohmann::json Source(const std::string& name) {
    std::ifstream in(kAssets.parent_path() / "assets-src" / "models" / (name + ".json"));
    // The last two arguments turn exceptions off and let comments through. Bad or missing JSON
    // therefore comes back as a discarded value, which the next line reports together with the
    // recipe's name.
    const nlohmann::json source = nlohmann::json::parse(in, nullptr, false, true);
    EXPECT_FALSE(source.is_discarded()) << name;
    if (!source.is_object() || !source.contains("base")) return source;
    // The base is resolved first by the same function, so a base may itself have a base. The chain
    // has to end in a recipe without one, as a circle would recurse without end.
    return DeriveRecipe(Source(source["base"].get<std::string>()), source);
}

Model Recipe(const std::string& name) {
    const RecipeResult r = BuildRecipe(Source(name));
    // The message after the check is evaluated only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(r.errors.empty()) << name << ": " << r.errors.front();
    return r.model;
}

// Gives a node's position in a pose, which is the fourth column of its matrix. An unknown name
// records a failure and returns the origin, so the pose is not indexed with -1.
glm::vec3 At(const Model& m, const std::vector<glm::mat4>& pose, const char* node) {
    const int i = m.FindNode(node);
    EXPECT_GE(i, 0) << node;
    return i < 0 ? glm::vec3(0.0f) : glm::vec3(pose[i][3]);
}

TEST(ShippedModels, TheSoldierHasTheNamedBonesEmptiesAndClips) {
    const tinygltf::Model g = Shipped("ch_humanoid");
    std::map<std::string, int> byName;
    for (size_t i = 0; i < g.nodes.size(); ++i)
        byName[g.nodes[i].name] = static_cast<int>(i);
    const std::vector<std::string> bones = {
        "root",        "hips",        "spine",       "chest",       "neck",
        "head",        "shoulder_L",  "shoulder_R",  "upper_arm_L", "upper_arm_R",
        "lower_arm_L", "lower_arm_R", "hand_L",      "hand_R",      "upper_leg_L",
        "upper_leg_R", "lower_leg_L", "lower_leg_R", "foot_L",      "foot_R"};
    ASSERT_EQ(g.skins.size(), 1u);
    std::set<int> joints(g.skins[0].joints.begin(), g.skins[0].joints.end());
    // Equal counts, together with the loop that finds each of the 20 names among the joints, mean
    // the skin has exactly these bones and no extra one.
    EXPECT_EQ(joints.size(), bones.size());
    for (const std::string& b : bones) {
        // The name is looked up with count() first, because operator[] would add a missing one
        // with index 0 and so silently point at the first node.
        ASSERT_TRUE(byName.count(b)) << b;
        EXPECT_TRUE(joints.count(byName[b])) << b;
    }
    EXPECT_EQ(g.nodes[g.skins[0].skeleton].name, "root");
    for (const char* empty : {"head_point", "weapon_point"}) {
        ASSERT_TRUE(byName.count(empty)) << empty;
        EXPECT_FALSE(joints.count(byName[empty])) << empty;
        EXPECT_EQ(g.nodes[byName[empty]].mesh, -1);
    }
    // The weapon point must be a direct child of the right hand, so that whatever is attached
    // there follows the hand in each clip.
    const auto& hand = g.nodes[byName["hand_R"]].children;
    EXPECT_NE(std::find(hand.begin(), hand.end(), byName["weapon_point"]), hand.end());
    int skinnedMeshes = 0;
    for (const tinygltf::Node& n : g.nodes)
        skinnedMeshes += n.mesh >= 0 && n.skin == 0;
    EXPECT_EQ(skinnedMeshes, 1);
    EXPECT_EQ(g.meshes.size(), 1u);

    std::map<std::string, bool> loops;
    for (const tinygltf::Animation& a : g.animations)
        loops[a.name] = a.extras.Get("loop").Get<bool>();
    // Comparing whole maps catches a missing clip, an extra one and a wrong loop flag in a single
    // check; the order of the clips is not covered here.
    EXPECT_EQ(loops, (std::map<std::string, bool>{{"idle", true},
                                                  {"walk", true},
                                                  {"shoot", false},
                                                  {"die", false},
                                                  {"hunker_shoot", false},
                                                  {"hit", false},
                                                  {"throw", false},
                                                  {"climb", true},
                                                  {"parachute", true}}));
}

TEST(ShippedModels, TheSoldierStandsFacesAndMovesAsItsClipsSay) {
    const Model m = Recipe("ch_humanoid");
    // Clip index -1 asks for the rest pose.
    const auto rest = PoseAt(m, -1, 0);
    // The bottom starts at 1 and not at 0, because a minimum that starts at 0 could not show feet
    // floating above the ground.
    float top = 0, bottom = 1, front = 0, back = 0;
    for (const PosedTriangle& t : PosedTriangles(m, rest))
        for (const glm::vec3& p : t.corner) {
            top = std::max(top, p.y), bottom = std::min(bottom, p.y);
            front = std::max(front, p.z), back = std::min(back, p.z);
        }
    EXPECT_NEAR(bottom, 0.0f, 0.01f);
    EXPECT_GT(top, 1.75f);
    EXPECT_LT(top, 1.9f);
    EXPECT_GT(At(m, rest, "hand_L").x, 0.15f);  // its left is +X when it faces +Z
    EXPECT_GT(At(m, rest, "head_point").y, 1.55f);
    // The weapon point may lie up to 12 cm from the hand node.
    EXPECT_LT(glm::distance(At(m, rest, "weapon_point"), At(m, rest, "hand_R")), 0.12f);

    struct Span {
        const char* clip;
        float from, to;
    };
    for (const Span& s :
         {Span{"idle", 0, 2}, Span{"walk", 0, 1}, Span{"shoot", 0, 0.4f}, Span{"die", 0, 1},
          Span{"hunker_shoot", 0, 0.4f}, Span{"hit", 0, 0.3f}, Span{"throw", 0, 0.75f},
          Span{"climb", 0, 1}, Span{"parachute", 0, 1.5f}}) {
        SCOPED_TRACE(s.clip);
        const int c = FindClip(m, s.clip);
        ASSERT_GE(c, 0);
        float length = 0;
        // A clip lasts as long as its longest channel, and the last key is the latest because
        // times increase. The length must match the span's end: a walk stretched to 1.2 s would
        // fail against 1.
        for (const Channel& ch : m.clips[c].channels)
            length = std::max(length, ch.times.back());
        EXPECT_FLOAT_EQ(length, s.to);
        // One-shot clips may end in a different pose from the one they start in, so just the
        // looping ones go on to the comparison.
        if (!m.clips[c].loop) continue;
        // A loop jumps from its last pose back to its first, so both must agree or the body would
        // twitch at each turn. Positions alone are compared; a wrongly turned bone shows through
        // the nodes below it.
        const auto a = PoseAt(m, c, s.from), b = PoseAt(m, c, s.to);
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_LT(glm::distance(glm::vec3(a[i][3]), glm::vec3(b[i][3])), 1e-4f);
    }

    // One skinned mesh, rigid per part, soft across knees and elbows.
    ASSERT_EQ(m.meshes.size(), 1u);
    // Counts the vertices that two bones share, each with more than a tenth of the weight: a 0.6 /
    // 0.4 split counts, 0.95 / 0.05 does not. Vertices store joint numbers, not node numbers,
    // hence JointOf().
    auto shared = [&](const char* a, const char* b) {
        const int ja = m.JointOf(m.FindNode(a)), jb = m.JointOf(m.FindNode(b));
        int n = 0;
        for (const MeshData& p : m.meshes[0].primitives)
            for (const Vertex& v : p.vertices) {
                // The weights are summed over the slots because a bone may sit in whichever of
                // them, in no fixed order.
                float wa = 0, wb = 0;
                for (int k = 0; k < kMaxWeights; ++k) {
                    wa += v.joints[k] == ja ? v.weights[k] : 0;
                    wb += v.joints[k] == jb ? v.weights[k] : 0;
                }
                n += wa > 0.1f && wb > 0.1f;
            }
        return n;
    };
    for (const char* side : {"_L", "_R"}) {
        const std::string s = side;
        EXPECT_GE(shared(("upper_leg" + s).c_str(), ("lower_leg" + s).c_str()), 8) << s;
        EXPECT_GE(shared(("upper_arm" + s).c_str(), ("lower_arm" + s).c_str()), 8) << s;
        // A leg that shared vertices with the spine would pull the torso along with each step.
        EXPECT_EQ(shared(("upper_leg" + s).c_str(), "spine"), 0) << s;
    }
    EXPECT_EQ(shared("lower_leg_L", "lower_leg_R"), 0);

    const int walk = FindClip(m, "walk");
    // Half of the one-second loop lies between the two samples, so the leading foot changes.
    // Forward is +Z, so the foot with the larger z is in front.
    const auto stepLeft = PoseAt(m, walk, 0.0f), stepRight = PoseAt(m, walk, 0.5f);
    EXPECT_GT(At(m, stepLeft, "foot_L").z - At(m, stepLeft, "foot_R").z, 0.3f);
    EXPECT_GT(At(m, stepRight, "foot_R").z - At(m, stepRight, "foot_L").z, 0.3f);
    // Rounding in t may drop the last sample at 1.0; the loop check above has already tied that
    // pose to the one at 0.
    for (float t = 0; t <= 1.0f; t += 0.05f)
        for (const char* foot : {"foot_L", "foot_R"}) {
            const float y = At(m, PoseAt(m, walk, t), foot).y;
            EXPECT_GT(y, 0.0f) << foot << " at " << t;
            EXPECT_LT(y, 0.3f) << foot << " at " << t;
        }

    // Aiming, a held weapon's muzzle axis points straight ahead from the shoulder; carried,
    // it points ahead and down.
    // Kneeling, it aims the same way with its head just over metre-high cover.
    for (const char* clip : {"shoot", "hunker_shoot"}) {
        SCOPED_TRACE(clip);
        const auto aim = PoseAt(m, FindClip(m, clip), 0.25f);
        // Column 2 of the matrix is the grip's own Z axis, along which a weapon points, column 1
        // is its up axis and column 3 its position.
        const glm::mat4 grip = aim[m.FindNode("weapon_point")];
        // With both vectors at unit length the dot product is the cosine of the angle between
        // them: 0.99 allows about 8 degrees off straight ahead, and 0.95 on the next line about 18
        // degrees of tilt.
        EXPECT_GT(glm::dot(glm::normalize(glm::vec3(grip[2])), glm::vec3(0, 0, 1)), 0.99f);
        EXPECT_GT(glm::dot(glm::normalize(glm::vec3(grip[1])), glm::vec3(0, 1, 0)), 0.95f);
        EXPECT_GT(grip[3].z, 0.15f);
    }
    EXPECT_GT(PoseAt(m, FindClip(m, "shoot"), 0.25f)[m.FindNode("weapon_point")][3].y, 1.2f);
    const auto kneel = PoseAt(m, FindClip(m, "hunker_shoot"), 0.25f);
    // Above 1.05 the head clears metre-high cover, and below 1.35 it is clearly lower than the
    // 1.55 it exceeds when standing.
    EXPECT_GT(At(m, kneel, "head_point").y, 1.05f);
    EXPECT_LT(At(m, kneel, "head_point").y, 1.35f);
    for (const char* foot : {"foot_L", "foot_R"}) {
        EXPECT_GT(At(m, kneel, foot).y, 0.0f) << foot;
        EXPECT_LT(At(m, kneel, foot).y, 0.2f) << foot;
    }
    for (const char* clip : {"idle", "walk"})
        for (float t : {0.0f, 0.25f, 0.5f}) {
            // This axis is not normalised, so the limits assume a node without scale. A y of -0.3
            // then means the muzzle dips at least 17 degrees below level.
            const glm::vec3 muzzle(PoseAt(m, FindClip(m, clip), t)[m.FindNode("weapon_point")][2]);
            EXPECT_GT(muzzle.z, 0.5f) << clip << " at " << t;
            EXPECT_LT(muzzle.y, -0.3f) << clip << " at " << t;
        }

    // Hanging from a rope or a canopy, both hands are above the head.
    for (const char* clip : {"climb", "parachute"}) {
        const auto pose = PoseAt(m, FindClip(m, clip), 0.0f);
        for (const char* hand : {"hand_L", "hand_R"})
            EXPECT_GT(At(m, pose, hand).y, At(m, pose, "head_point").y + 0.1f) << clip << hand;
    }
    // 0.3 s falls within the 0.75 s throw, before the arm comes forward; a smaller z is further
    // back.
    const auto thrown = PoseAt(m, FindClip(m, "throw"), 0.3f);
    EXPECT_LT(At(m, thrown, "hand_R").z, At(m, thrown, "head_point").z);  // wound up behind

    // 1.0 is the end of the clip, so this is the pose in which the body stays down. The head must
    // be low and more than 1.2 behind the origin, which a fall on the face would not give.
    const auto dead = PoseAt(m, FindClip(m, "die"), 1.0f);
    EXPECT_LT(At(m, dead, "head_point").y, 0.45f);
    EXPECT_LT(At(m, dead, "head_point").z, -1.2f);  // fell on its back
}

// One animator controller serves every enemy and the player: the variants keep the soldier's nodes,
// in the same order, and its clips; the player adds its own after them.
TEST(ShippedModels, EnemyVariantsShareTheSoldiersSkeletonAndClips) {
    const tinygltf::Model soldier = Shipped("ch_humanoid");
    struct Case {
        const char* name;
        float height;
        std::vector<std::string> added;
    };
    for (const Case& c :
         {Case{"ch_thrower", 1.8f, {}}, Case{"ch_pilot", 1.8f, {}}, Case{"ch_boss", 2.34f, {}},
          Case{"ch_player", 1.8f, {"grenade", "win"}}}) {
        SCOPED_TRACE(c.name);
        const tinygltf::Model g = Shipped(c.name);
        // The sizes are asserted first because the loop uses one index for both node lists.
        ASSERT_EQ(g.nodes.size(), soldier.nodes.size());
        for (size_t i = 0; i < g.nodes.size(); ++i)
            EXPECT_EQ(g.nodes[i].name, soldier.nodes[i].name);
        ASSERT_EQ(g.animations.size(), soldier.animations.size() + c.added.size());
        // The soldier's nine clips take indices 0 to 8, and added ones follow: for the player
        // index 9 is "grenade" and 10 is "win". A new soldier clip must therefore be added to
        // these variants as well.
        for (size_t i = 0; i < g.animations.size(); ++i)
            EXPECT_EQ(g.animations[i].name, i < soldier.animations.size()
                                                ? soldier.animations[i].name
                                                : c.added[i - soldier.animations.size()]);
        const tinygltf::Accessor& pos =
            g.accessors[g.meshes[0].primitives[0].attributes.at("POSITION")];
        // The position accessor stores the bounds of its vertices, so the height is read without
        // unpacking them. It covers the first primitive, which has to contain the top of the
        // model. The 8 percent margin allows 1.8 plus or minus 0.144 and 2.34 plus or minus 0.187.
        EXPECT_NEAR(pos.maxValues[1], c.height, 0.08f * c.height);
    }
}

// The throw clips of the body and of the first-person hands carry the throw's three steps,
// in order: let go, release (through the animation-event relay), take the weapon again.
TEST(ShippedModels, ThrowClipsSendTheThrowsStepsInOrder) {
    for (const char* name : {"ch_player", "fp_hands"}) {
        SCOPED_TRACE(name);
        const tinygltf::Model g = Shipped(name);
        // Points into g's own list, which works because the loop takes its elements by reference
        // and g outlives the use.
        const tinygltf::Animation* clip = nullptr;
        for (const auto& a : g.animations)
            if (a.name == "grenade") clip = &a;
        ASSERT_TRUE(clip);
        ASSERT_TRUE(clip->extras.Has("events"));
        const tinygltf::Value& list = clip->extras.Get("events");
        ASSERT_EQ(list.ArrayLen(), 3u);
        // Each row is the function called and its parameter; an event without a parameter is read
        // as an empty string below.
        const char* want[3][2] = {
            {"StartGrenade", ""}, {"DoCallBackEvent", "DoGrenade"}, {"EndGrenade", ""}};
        // Starting at -1 lets the first event be at time 0, while each later one must come
        // strictly after the one before.
        double last = -1;
        for (int i = 0; i < 3; ++i) {
            const tinygltf::Value& e = list.Get(i);
            EXPECT_EQ(e.Get("function").Get<std::string>(), want[i][0]);
            const std::string parameter =
                e.Has("parameter") ? e.Get("parameter").Get<std::string>() : "";
            EXPECT_EQ(parameter, want[i][1]);
            const double t = e.Get("time").GetNumberAsDouble();
            EXPECT_GT(t, last);
            last = t;
        }
    }
}

TEST(ShippedModels, TheRifleShootsFromItsMuzzleAlongPlusZ) {
    const Model m = Recipe("wp_rifle");
    EXPECT_TRUE(m.joints.empty());
    const int muzzle = m.FindNode("muzzle");
    ASSERT_GE(muzzle, 0);
    // The muzzle is a bare point without a mesh, so it marks a position and adds nothing to the
    // shape measured below.
    EXPECT_EQ(m.nodes[muzzle].mesh, -1);
    const glm::vec3 tip = At(m, PoseAt(m, -1, 0), "muzzle");
    float front = -1, back = 1;
    for (const PosedTriangle& t : PosedTriangles(m, PoseAt(m, -1, 0)))
        for (const glm::vec3& p : t.corner)
            front = std::max(front, p.z), back = std::min(back, p.z);
    // The tip must match the foremost vertex to within a centimetre, so a barrel made longer in
    // the recipe needs its muzzle node moved too.
    EXPECT_NEAR(tip.z, front, 0.01f);
    EXPECT_NEAR(tip.x, 0.0f, 1e-5f);
    EXPECT_GT(front - back, 0.8f);  // about a metre long, the grip near the origin
    EXPECT_LT(back, -0.3f);
}

// The nodes code finds by name: spun parts hold meshes, attach points are empties.
TEST(ShippedModels, RigidModelsHaveTheNodesCodeFinds) {
    struct Case {
        const char* model;
        std::vector<const char*> parts, empties;
    };
    const std::vector<Case> cases = {
        {"air_helicopter", {"rotor", "tail_rotor"}, {"rope_point"}},
        {"air_transport", {"propeller_L", "propeller_R"}, {"drop_point"}},
        {"air_parachute", {}, {"harness_point"}},
        {"air_rope", {"air_rope"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const Model m = Recipe(c.model);
        EXPECT_TRUE(m.joints.empty());
        for (const char* n : c.parts) {
            ASSERT_GE(m.FindNode(n), 0) << n;
            // The mesh must hang on the named node itself, since a mesh on some other node would
            // stay still when code turns this one.
            EXPECT_GE(m.nodes[m.FindNode(n)].mesh, 0) << n;
        }
        for (const char* n : c.empties) {
            ASSERT_GE(m.FindNode(n), 0) << n;
            EXPECT_EQ(m.nodes[m.FindNode(n)].mesh, -1) << n;
        }
    }
    // The rope is one metre long downwards, so code scales it by the drop's length.
    float top = -9, bottom = 9;
    const Model rope = Recipe("air_rope");
    for (const PosedTriangle& t : PosedTriangles(rope, PoseAt(rope, -1, 0)))
        for (const glm::vec3& p : t.corner)
            top = std::max(top, p.y), bottom = std::min(bottom, p.y);
    // The top has to be at the origin so that scaling leaves it in place: a scale of 12 then
    // reaches down to -12 with the upper end unmoved.
    EXPECT_NEAR(top, 0.0f, 1e-4f);
    EXPECT_NEAR(bottom, -1.0f, 1e-4f);
    // The rotor turns about its own vertical axis: its node sits on the mast.
    const Model heli = Recipe("air_helicopter");
    const glm::vec3 hub = At(heli, PoseAt(heli, -1, 0), "rotor");
    // A hub away from the centre line would leave the rotor beside its mast. The z position is not
    // checked here.
    EXPECT_NEAR(hub.x, 0.0f, 1e-4f);
    EXPECT_GT(hub.y, 2.5f);
}

// Cover stands on the ground and hides a crouching soldier, no more.
TEST(ShippedModels, CoverPiecesAreAboutAMetreHighOnTheGround) {
    for (const char* name : {"prop_sandbags", "prop_barrier", "prop_fence", "prop_tyres",
                             "prop_car_wreck", "prop_crate"}) {
        SCOPED_TRACE(name);
        const Model m = Recipe(name);
        // The box starts inside out, low corner at 9 and high corner at -9, so the first vertex
        // sets both corners and the others widen it.
        glm::vec3 lo(9), hi(-9);
        for (const PosedTriangle& t : PosedTriangles(m, PoseAt(m, -1, 0)))
            for (const glm::vec3& p : t.corner)
                lo = glm::min(lo, p), hi = glm::max(hi, p);
        EXPECT_NEAR(lo.y, 0.0f, 0.02f);
        // The height range fits the kneeling soldier, whose head point is tested to lie between
        // 1.05 and 1.35.
        EXPECT_GT(hi.y, 0.95f);
        EXPECT_LT(hi.y, 1.4f);
        EXPECT_GT(hi.x - lo.x, 0.9f);  // wide enough to hide behind
    }
}

// One column of a game table's rows, read from its source.
std::vector<std::string> TableColumn(const std::string& table, const std::string& column) {
    // Blank lines and lines starting with # are skipped; the first remaining line is the header,
    // and the ones after it are rows. A file that cannot be opened gives no lines and fails the
    // check at the end.
    std::ifstream in(kAssets.parent_path() / "assets-src" / "tables" / (table + ".tsv"));
    std::vector<std::string> values;
    int index = -1;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        // Splits at tabs and keeps empty cells, so "a", tab, tab, "b" gives three cells and later
        // columns stay in place. For the last cell find() returns npos, substr() stops at the end
        // of the line, and the loop ends.
        for (size_t at = 0, tab = 0; tab != std::string::npos; at = tab + 1)
            cells.push_back(line.substr(at, (tab = line.find('\t', at)) - at));
        if (index < 0) {
            // A column the header lacks gets an index one past its last cell, so rows no longer
            // than the header add nothing.
            index = static_cast<int>(std::find(cells.begin(), cells.end(), column) - cells.begin());
            continue;
        }
        // A row that ends before this column is left out, so the result can be shorter than the
        // table and must not be matched by position with another column.
        if (index < static_cast<int>(cells.size())) values.push_back(cells[index]);
    }
    // Without this check the tests that loop over the values would pass on an empty list, having
    // tested nothing.
    EXPECT_FALSE(values.empty()) << table << "." << column;
    return values;
}

std::vector<std::string> TableKeys(const std::string& table) {
    return TableColumn(table, "key");
}

// Every row of the weapon table has its model; shots leave from its front.
TEST(ShippedModels, EveryWeaponRowHasAModelWithAMuzzleAtItsFront) {
    // The table drives the test, so a new row needs a recipe named wp_ plus its key; without one
    // the parse check in Source() fails.
    for (const std::string& key : TableKeys("WeaponTemplate")) {
        SCOPED_TRACE(key);
        const Model m = Recipe("wp_" + key);
        const int muzzle = m.FindNode("muzzle");
        ASSERT_GE(muzzle, 0);
        EXPECT_EQ(m.nodes[muzzle].mesh, -1);
        const int flash = m.FindNode("fire_effect");
        ASSERT_GE(flash, 0);
        // The flash node must be a direct child of the muzzle, so that moving the muzzle in a
        // recipe takes the flash with it.
        EXPECT_EQ(m.nodes[flash].parent, muzzle);
        const auto rest = PoseAt(m, -1, 0);
        float front = -9, back = 9;
        for (const PosedTriangle& t : PosedTriangles(m, rest))
            for (const glm::vec3& p : t.corner)
                front = std::max(front, p.z), back = std::min(back, p.z);
        // The muzzle must lie in the front 40 percent of the length: for a weapon from -0.3 to 0.7
        // that is beyond 0.3. It need not be the foremost point, so other parts may reach past it.
        EXPECT_GT(At(m, rest, "muzzle").z, back + 0.6f * (front - back));
        EXPECT_LT(At(m, rest, "muzzle").z, front + 0.01f);
        EXPECT_LT(back, 0.05f);  // held at the origin, not in front of the hand
    }
}

// Every skin row has its headwear, pivoted where it is worn: it wraps the head from its
// attach point, neither floating off nor sunk into the body.
TEST(ShippedModels, EverySkinRowHasHeadwearAroundItsAttachPoint) {
    for (const std::string& key : TableKeys("SkinTemplate")) {
        SCOPED_TRACE(key);
        const Model m = Recipe("sk_" + key);
        EXPECT_TRUE(m.joints.empty());
        glm::vec3 lo(9), hi(-9);
        for (const PosedTriangle& t : PosedTriangles(m, PoseAt(m, -1, 0)))
            for (const glm::vec3& p : t.corner)
                lo = glm::min(lo, p), hi = glm::max(hi, p);
        // Heights are measured from the attach point, which is the model's origin: the lower edge
        // may be from 0.2 below it to 0.3 above, and the top stays under 0.5.
        EXPECT_GT(lo.y, -0.2f);
        EXPECT_LT(lo.y, 0.3f);
        EXPECT_LT(hi.y, 0.5f);
        // lo + hi is twice the centre, so these limits let the middle sit 0.025 off sideways and
        // 0.125 off from front to back.
        EXPECT_LT(std::abs(lo.x + hi.x), 0.05f);  // centred, left to right
        EXPECT_LT(std::abs(lo.z + hi.z), 0.25f);
        EXPECT_LT(hi.x - lo.x, 0.8f);
    }
    // Worn where the row says, on enemies and on the player alike.
    for (const char* body : {"ch_humanoid", "ch_player"}) {
        const Model m = Recipe(body);
        // The column names nodes of the body, so a new value must exist as a direct child of the
        // head in both recipes, or the headwear would not follow the head.
        for (const std::string& parent : TableColumn("SkinTemplate", "Parent")) {
            const int at = m.FindNode(parent);
            ASSERT_GE(at, 0) << body << " " << parent;
            EXPECT_EQ(m.nodes[at].parent, m.FindNode("head")) << body << " " << parent;
        }
    }
}

// Projectiles are longest along their flight (+Z), pointed forward, centred on the origin.
TEST(ShippedModels, ProjectilesFlyNoseFirstAlongPlusZ) {
    for (const char* name : {"pj_arrow", "pj_rocket", "pj_shell"}) {
        SCOPED_TRACE(name);
        const Model m = Recipe(name);
        glm::vec3 lo(9), hi(-9);
        float frontWidth = 0;  // half-width of the foremost tenth
        // The triangles are kept for two passes, because the foremost tenth is known only once the
        // first pass has found the full length.
        const auto triangles = PosedTriangles(m, PoseAt(m, -1, 0));
        for (const PosedTriangle& t : triangles)
            for (const glm::vec3& p : t.corner)
                lo = glm::min(lo, p), hi = glm::max(hi, p);
        for (const PosedTriangle& t : triangles)
            for (const glm::vec3& p : t.corner)
                if (p.z > hi.z - 0.1f * (hi.z - lo.z))
                    frontWidth = std::max(frontWidth, std::abs(p.x));
        EXPECT_GT(hi.z - lo.z, 2.0f * (hi.x - lo.x));
        // Twice the centre must stay under 0.3 of the length, so a projectile one unit long may
        // sit up to 0.15 off: from -0.6 to 0.4 passes.
        EXPECT_LT(std::abs(lo.z + hi.z), 0.3f * (hi.z - lo.z));
        // The front value is a half-width, so it is compared with half the full width: the nose
        // has to be slimmer than the widest part.
        EXPECT_LT(frontWidth, 0.5f * (hi.x - lo.x));
    }
}

// The first-person arms hold the weapon in the right hand, in front of the eye and below it.
TEST(ShippedModels, TheArmsHoldTheWeaponBelowTheEye) {
    const Model m = Recipe("fp_hands");
    // JointOf() must find each of these nodes, as a plain node with the right name would not move
    // the arm's skin.
    for (const char* bone : {"arm_root", "upper_arm_L", "upper_arm_R", "lower_arm_L", "lower_arm_R",
                             "hand_L", "hand_R"})
        EXPECT_GE(m.JointOf(m.FindNode(bone)), 0) << bone;
    const int grip = m.FindNode("weapon_point");
    ASSERT_GE(grip, 0);
    EXPECT_EQ(m.nodes[grip].parent, m.FindNode("hand_R"));
    for (const char* clip : {"idle", "shoot", "reload", "run", "grenade"}) {
        const int c = FindClip(m, clip);
        ASSERT_GE(c, 0) << clip;
        // Each clip is sampled at its start. The origin stands for the eye, so the grip has to be
        // more than 0.3 ahead of it and over 0.1 below.
        const glm::vec3 at = At(m, PoseAt(m, c, 0.0f), "weapon_point");
        EXPECT_GT(at.z, 0.3f) << clip;
        EXPECT_LT(at.y, -0.1f) << clip;
        EXPECT_LT(at.x, 0.0f) << clip;  // the right hand, on the -X side
    }
    // The recoil kicks the muzzle up and the weapon back.
    const auto kick = PoseAt(m, FindClip(m, "shoot"), 0.04f), rest = PoseAt(m, -1, 0);
    const int g = m.FindNode("weapon_point");
    // The y of the weapon's forward axis grows as the muzzle tips up; 0.05 is about 3 degrees from
    // level. The next line asks for a push back of more than 2 cm.
    EXPECT_GT(glm::vec3(kick[g][2]).y, glm::vec3(rest[g][2]).y + 0.05f);
    EXPECT_LT(kick[g][3].z, rest[g][3].z - 0.02f);
}

TEST(ShippedModels, TheCrateIsARigidMetreCubeOnTheGround) {
    const tinygltf::Model g = Shipped("prop_crate");
    EXPECT_TRUE(g.skins.empty());
    ASSERT_EQ(g.meshes.size(), 1u);
    // The accessor's stored bounds give the box directly. They cover the first primitive, which
    // therefore has to span the whole crate.
    const tinygltf::Accessor& pos =
        g.accessors[g.meshes[0].primitives[0].attributes.at("POSITION")];
    EXPECT_NEAR(pos.minValues[1], 0.0, 1e-3);
    // The three axes are checked alike, each between 0.95 and 1.05 long. With the bottom at 0, the
    // top is then about 1 above the ground.
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(pos.maxValues[a] - pos.minValues[a], 1.0, 0.05) << a;
}

}  // namespace
}  // namespace modelkit
