/*
 * Turns the text description of an award map into the JSON files the game loads. ParseAwardSource
 * reads the track, targets and shelves into an AwardSource and reports bad lines as it goes.
 * WriteAwardMap then checks that there is a track and something to shoot, and builds the prefab,
 * its materials, the effects and a preview scene. Writer holds the track as points, from which
 * targets get their facing and the scenery its place. Loose and shelf targets share one running
 * index, which gives them their names and colour variants.
 */
#include "tools/mapgen/award_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>

#include "tools/mapgen/script_text.h"

namespace mapgen {
namespace {

// Goes to the random generator together with the map's seed, for the trees and hills in Scenery.
constexpr uint32_t kAwardSalt = 0x7f4a7c15u;

constexpr float kPi = 3.14159265f;
constexpr int kPropLayer = 22;
constexpr const char* kMat = "Entities/Materials/map/award_";

// Gives the path as materials are referred to, without an extension; WriteAwardMap adds ".mat"
// when it writes the file.
std::string Mat(const std::string& what) {
    return kMat + what;
}

// Optional settings are written only when they differ from the default: a null `rot` leaves out
// "rotation", and "castShadows" appears only when it is false.
J Shape(const std::string& name, const char* mesh, const std::string& material, J pos, J scale,
        J rot = nullptr, bool shadows = true) {
    J o;
    o["name"] = name;
    o["position"] = std::move(pos);
    if (!rot.is_null()) o["rotation"] = std::move(rot);
    o["scale"] = std::move(scale);
    J renderer = {{"type", "MeshRenderer"}, {"materials", J::array({material})}};
    if (!shadows) renderer["castShadows"] = false;
    o["components"] = J::array({{{"type", "MeshFilter"}, {"mesh", mesh}}, renderer});
    return o;
}

// How each kind of target takes its hits. Motion: 0 breaks, 1 falls over, 2 spins.
struct Kind {
    // Defaults for a kind. A target's own hp, score and back replace the first two and `back` when
    // they are above zero; the other values are fixed per kind.
    int hp, score, motion;
    float hideDelay, back;
    const char *effect, *sound;
    std::array<float, 3> box;  // collider size; its centre is half its height up
    float width;               // room it takes on a shelf
};

// A new kind needs a branch in Visuals as well, or it gets a collider and no look, and its name
// belongs in the parser's error message. The award_ effects named here are written by
// WriteAwardMap under the same names.
const std::map<std::string, Kind>& Kinds() {
    static const std::map<std::string, Kind> kinds = {
        {"bottle", {1, 10, 0, 0, 4, "award_shards", "prop_break", {0.16f, 0.42f, 0.16f}, 0.3f}},
        {"can", {1, 5, 1, 1.2f, 4, "HitMetal", "hit_metal", {0.15f, 0.24f, 0.15f}, 0.28f}},
        {"crate", {3, 30, 0, 0, 6, "HitWood", "prop_break", {0.6f, 0.6f, 0.6f}, 0.75f}},
        {"balloon", {1, 20, 0, 0, 5, "award_pop", "prop_break", {0.55f, 0.7f, 0.55f}, 0.6f}},
        {"sign", {4, 25, 2, 1.0f, 6, "HitWood", "hit_wood", {0.95f, 1.9f, 0.12f}, 1.1f}},
    };
    return kinds;
}

// The look of a kind, around its base (the collider's bottom centre).
J Visuals(const std::string& kind, int variant) {
    // `variant` is the target's running index, so its remainder picks the colour: balloon 4 gives
    // 4 % 3 = 1, yellow. Where a cylinder stands on the base its Y position equals its Y scale, as
    // the mesh is two units tall: the bottle's body at 0.14 reaches from 0 to 0.28, where the
    // shoulder sits.
    J v = J::array();
    if (kind == "bottle") {
        v.push_back(Shape("Body", "Cylinder", Mat(variant % 2 ? "GlassBrown" : "Glass"),
                          V3(0, 0.14, 0), V3(0.14, 0.14, 0.14)));
        v.push_back(Shape("Shoulder", "Sphere", Mat(variant % 2 ? "GlassBrown" : "Glass"),
                          V3(0, 0.28, 0), V3(0.14, 0.1, 0.14)));
        v.push_back(Shape("Neck", "Cylinder", Mat(variant % 2 ? "GlassBrown" : "Glass"),
                          V3(0, 0.35, 0), V3(0.06, 0.06, 0.06)));
    } else if (kind == "can") {
        v.push_back(Shape("Body", "Cylinder", Mat(variant % 2 ? "CanBlue" : "Can"), V3(0, 0.12, 0),
                          V3(0.14, 0.12, 0.14)));
        v.push_back(Shape("Lid", "Cylinder", Mat("Metal"), V3(0, 0.245, 0), V3(0.13, 0.006, 0.13)));
    } else if (kind == "crate") {
        v.push_back(Shape("Box", "Cube", Mat("Wood"), V3(0, 0.3, 0), V3(0.6, 0.6, 0.6)));
        // The bands are 0.62 wide around a 0.6 box, so they stand out by 0.01 on each side and do
        // not share a surface with it.
        v.push_back(Shape("BandA", "Cube", Mat("WoodDark"), V3(0, 0.3, 0), V3(0.62, 0.1, 0.62)));
        v.push_back(Shape("BandB", "Cube", Mat("WoodDark"), V3(0, 0.3, 0), V3(0.1, 0.62, 0.62)));
    } else if (kind == "balloon") {
        static const char* colours[] = {"BalloonRed", "BalloonYellow", "BalloonBlue"};
        v.push_back(Shape("Ball", "Sphere", Mat(colours[variant % 3]), V3(0, 0.42, 0),
                          V3(0.52, 0.6, 0.52)));
        v.push_back(Shape("Knot", "Sphere", Mat(colours[variant % 3]), V3(0, 0.1, 0),
                          V3(0.08, 0.08, 0.08)));
        // The string hangs below the target's position, from 0.05 down to -1.25, so a balloon
        // needs a `y` above that length to keep it out of the ground.
        v.push_back(Shape("String", "Cylinder", Mat("String"), V3(0, -0.6, 0),
                          V3(0.015, 0.65, 0.015), nullptr, false));
    } else if (kind == "sign") {
        v.push_back(Shape("Post", "Cylinder", Mat("Metal"), V3(0, 0.65, 0), V3(0.08, 0.65, 0.08)));
        v.push_back(Shape("Board", "Cube", Mat("Sign"), V3(0, 1.5, 0), V3(0.9, 0.8, 0.06)));
        // The bull's-eye faces the track (+Z).
        v.push_back(Shape("Ring", "Cylinder", Mat("Target"), V3(0, 1.5, 0.035), V3(0.6, 0.01, 0.6),
                          V3(90, 0, 0)));
        v.push_back(Shape("Inner", "Cylinder", Mat("Sign"), V3(0, 1.5, 0.045), V3(0.38, 0.01, 0.38),
                          V3(90, 0, 0)));
        v.push_back(Shape("Eye", "Cylinder", Mat("Target"), V3(0, 1.5, 0.055), V3(0.16, 0.01, 0.16),
                          V3(90, 0, 0)));
    }
    return v;
}

// Keeps a reference to the source, which must outlive it. `route` has to be filled before a method
// is called: Nearest takes its front, and Scenery divides by its size.
struct Writer {
    const AwardSource& map;
    std::vector<std::array<float, 2>> route;

    // Projects the point onto each straight segment and keeps the closest result, the earlier one
    // on a tie. For the segment (0,0) to (0,10) and the point (3,4), t is 40 / 100 = 0.4, the
    // nearest point is (0,4) and the distance is 3.
    std::array<float, 2> Nearest(float x, float z) const {
        std::array<float, 2> best = route.front();
        float bestD = 1e9f;
        for (size_t i = 0; i + 1 < route.size(); ++i) {
            const float ax = route[i][0], az = route[i][1];
            const float dx = route[i + 1][0] - ax, dz = route[i + 1][1] - az;
            const float len2 = dx * dx + dz * dz;
            // Clamping keeps the point between the segment's ends. Two equal track points give a
            // zero length, where t becomes 0 instead of a division by zero.
            const float t =
                std::clamp(len2 > 0 ? ((x - ax) * dx + (z - az) * dz) / len2 : 0.0f, 0.0f, 1.0f);
            const std::array<float, 2> p{ax + t * dx, az + t * dz};
            const float d = std::hypot(p[0] - x, p[1] - z);
            if (d < bestD) {
                bestD = d;
                best = p;
            }
        }
        return best;
    }
    float Distance(float x, float z) const {
        const auto p = Nearest(x, z);
        return std::hypot(p[0] - x, p[1] - z);
    }
    // Yaw 0 looks along +Z and 90 along +X, hence atan2 with X first. A target at (0,5) whose
    // nearest track point is (0,0) gets atan2(0,-5), which is 180. A target exactly on the track
    // gets 0.
    float YawToTrack(float x, float z) const {
        const auto p = Nearest(x, z);
        return std::atan2(p[0] - x, p[1] - z) * 180.0f / kPi;
    }

    // Values above zero on the target win over the kind's. A crate with hp=5 and no other option
    // gets i_Hp 5, and keeps score 30 and back 6. The kind must be in the table, since at() throws
    // otherwise; the parser has checked it.
    J Target(const AwardTarget& t, const std::string& name, float yaw, int variant) const {
        const Kind& k = Kinds().at(t.kind);
        J prop = {{"type", "AwardPropController"},
                  {"i_Hp", t.hp > 0 ? t.hp : k.hp},
                  {"f_Resurgence", R(t.back > 0 ? t.back : k.back)},
                  {"i_Score", t.score > 0 ? t.score : k.score},
                  {"str_EffectName", k.effect},
                  {"str_SoundName", k.sound},
                  {"b_DestroyBullet", true},
                  {"b_OnHitHide", true},
                  {"en_HitMotion", k.motion},
                  {"f_HideDelay", R(k.hideDelay)}};
        // The position is the target's base, so the collider is raised by half its height: 0.21
        // for a bottle of 0.42.
        return {
            {"name", name},
            {"layer", kPropLayer},
            {"position", V3(t.x, t.y, t.z)},
            {"rotation", V3(0, yaw, 0)},
            {"components", J::array({{{"type", "Rigidbody"}, {"mass", 1}, {"isKinematic", true}},
                                     {{"type", "BoxCollider"},
                                      {"size", V3(k.box[0], k.box[1], k.box[2])},
                                      {"center", V3(0, k.box[1] / 2, 0)}},
                                     prop})},
            {"children", Visuals(t.kind, variant)}};
    }

    // Trees and hills draw from one generator in sequence, so an added, removed or reordered draw
    // changes everything placed after it, for the same seed.
    J Scenery() const {
        Rng rng(map.seed, kAwardSalt);
        J items = J::array();
        float cx = 0, cz = 0;
        // The centre is the plain average of the track points; the ground, trees and hills are
        // laid out around it.
        for (const auto& p : route) {
            cx += p[0] / static_cast<float>(route.size());
            cz += p[1] / static_cast<float>(route.size());
        }
        items.push_back(Shape("Ground", "Plane", "Entities/Materials/map/field_Ground",
                              V3(cx, 0, cz), V3(24, 1, 24), nullptr, false));
        // The visible plane has no collider, so this box is the ground's body. It is 1 thick and
        // centred at -0.5, which puts its top at height 0.
        items.push_back(
            {{"name", "GroundBody"},
             {"position", V3(cx, -0.5, cz)},
             {"components", J::array({{{"type", "BoxCollider"}, {"size", V3(240, 1, 240)}}})}});
        // One slab per segment, lifted so its top lies 0.02 above the ground. It is longer than
        // the segment by its own width, 1.2 past each end, so that slabs overlap and fill the
        // corners.
        for (size_t i = 0; i + 1 < route.size(); ++i) {
            const float dx = route[i + 1][0] - route[i][0], dz = route[i + 1][1] - route[i][1];
            const float len = std::sqrt(dx * dx + dz * dz);
            items.push_back(Shape(
                "Road_" + std::to_string(i), "Cube", "Entities/Materials/map/field_Path",
                V3(route[i][0] + dx / 2, 0.01, route[i][1] + dz / 2), V3(2.4, 0.02, len + 2.4),
                V3(0, std::atan2(dx, dz) * 180.0f / kPi, 0), false));
        }
        // Bunting posts along the road: the fairground feel, and a sense of speed.
        int flags = 0;
        for (size_t i = 0; i + 1 < route.size(); ++i) {
            const float dx = route[i + 1][0] - route[i][0], dz = route[i + 1][1] - route[i][1];
            const float len = std::sqrt(dx * dx + dz * dz);
            // Also keeps the divisions by `len` below away from zero.
            if (len < 1) continue;
            // The unit vector across the segment: for a road along +Z it is (1, 0), so side 1 is
            // the +X side.
            const float nx = dz / len, nz = -dx / len;
            // Pairs stand 6 from the start of a segment and then every 16: a segment of 40 has
            // them at 6, 22 and 38. The posts are 7 from the centre line. As `flags` grows by two
            // per pair, side -1 is red and side 1 yellow throughout.
            for (float s = 6; s < len; s += 16) {
                for (float side : {-1.0f, 1.0f}) {
                    const float x = route[i][0] + dx / len * s + nx * side * 7.0f;
                    const float z = route[i][1] + dz / len * s + nz * side * 7.0f;
                    J post = {{"name", "Flag_" + std::to_string(flags)}, {"position", V3(x, 0, z)}};
                    post["children"] = J::array(
                        {Shape("Pole", "Cylinder", Mat("Metal"), V3(0, 1.1, 0),
                               V3(0.06, 1.1, 0.06)),
                         Shape("Pennant", "Cube", Mat(flags % 2 ? "BalloonYellow" : "BalloonRed"),
                               V3(0, 2.0, 0), V3(0.04, 0.3, 0.45))});
                    items.push_back(post);
                    ++flags;
                }
            }
        }
        int trees = 0;
        // Spots closer than 18 to the track are thrown away, so the try limit ends the loop when
        // the track leaves little room; the map then has fewer than 40 trees.
        for (int tries = 0; tries < 500 && trees < 40; ++tries) {
            // Separate initialisers fix the order of the draws, x before z. As arguments of one
            // call their order would be up to the compiler.
            const float x = cx + rng.Range(-80, 80), z = cz + rng.Range(-90, 90);
            if (Distance(x, z) < 18) continue;
            const float h = rng.Range(2.2f, 3.6f), r = rng.Range(1.6f, 2.6f);
            J tree = {{"name", "Tree_" + std::to_string(trees++)}, {"position", V3(x, 0, z)}};
            // The crown's centre sits 0.6 r above the trunk while it reaches 0.85 r down, so it
            // covers the trunk's top. With h = 3 and r = 2 the centre is at 4.2 and the lowest
            // point at 2.5.
            tree["children"] =
                J::array({Shape("Trunk", "Cylinder", "Entities/Materials/map/field_Trunk",
                                V3(0, h / 2, 0), V3(0.45, h / 2, 0.45)),
                          Shape("Crown", "Sphere", "Entities/Materials/map/field_Crown",
                                V3(0, h + r * 0.6f, 0), V3(r * 2, r * 1.7f, r * 2))});
            items.push_back(tree);
        }
        // Eight hills stand 45 degrees apart. The shift of 0.2 radians, about 11 degrees, is less
        // than half that gap, so they cannot swap places. With centres sunk to -4 and heights of
        // 14 to 26, their tops show 3 to 9 above the ground.
        for (int k = 0; k < 8; ++k) {
            const float a = static_cast<float>(k) / 8.0f * 2 * kPi + rng.Range(-0.2f, 0.2f);
            const float d = rng.Range(120, 150);
            const float w = rng.Range(40, 70);
            const float height = rng.Range(14, 26);
            items.push_back(Shape("Hill_" + std::to_string(k), "Sphere",
                                  "Entities/Materials/map/field_Hill",
                                  V3(cx + std::sin(a) * d, -4, cz + std::cos(a) * d),
                                  V3(w, height, w * 0.6f), nullptr, false));
        }
        return {{"name", "Scenery"}, {"children", items}};
    }
};

J Color4(double r, double g, double b) {
    return J::array({r, g, b, 1.0});
}

// A burst for the kinds that shatter or pop, in the style of the hit effects.
J Burst(const std::string& name, const J& colourA, const J& colourB, int count, double gravity) {
    J ps = {{"type", "ParticleSystem"},
            {"duration", 0.1},
            {"looping", false},
            {"playOnAwake", false},
            {"startLifetime", {{"min", 0.35}, {"max", 0.7}, {"random", true}}},
            {"startSpeed", {{"min", 1.5}, {"max", 4.0}, {"random", true}}},
            {"startSize", {{"min", 0.06}, {"max", 0.14}, {"random", true}}},
            {"startColor", {{"min", colourA}, {"max", colourB}, {"random", true}}},
            {"startRotation", {{"min", 0}, {"max", 360}, {"random", true}}},
            {"gravityModifier", gravity},
            {"rateOverTime", 0},
            {"maxParticles", count},
            {"simulationSpace", 1},
            {"shape", 0},
            {"radius", 0.1},
            {"colorOverLifetimeEnabled", true},
            {"colorOverLifetime",
             {{"keys", J::array({{{"time", 0}, {"color", J::array({1, 1, 1, 1})}},
                                 {{"time", 0.7}, {"color", J::array({1, 1, 1, 0.8})}},
                                 {{"time", 1}, {"color", J::array({1, 1, 1, 0})}}})}}},
            {"materials", J::array({"Effect/Materials/Puff"})}};
    return {{"name", name}, {"children", J::array({{{"name", "Burst"}, {"components", {ps}}}})}};
}

// One gold spark that flies from a destroyed target to the score's landing point.
J ScoreSpark() {
    J ps = {{"type", "ParticleSystem"},
            {"duration", 0.1},
            {"looping", false},
            {"playOnAwake", false},
            {"startLifetime", {{"min", 0.9}, {"max", 0.9}, {"random", false}}},
            {"startSpeed", {{"min", 2}, {"max", 3}, {"random", true}}},
            {"startSize", {{"min", 0.35}, {"max", 0.35}, {"random", false}}},
            {"startColor", {{"min", Color4(0.96, 0.77, 0.26)}, {"max", Color4(0.96, 0.77, 0.26)}}},
            {"rateOverTime", 0},
            {"maxParticles", 4},
            {"simulationSpace", 1},
            {"shape", 0},
            {"radius", 0.05},
            {"materials", J::array({"Effect/Materials/Spark"})}};
    return {{"name", "scene_popup_gold_score"},
            {"children", J::array({{{"name", "Spark"},
                                    {"components", J::array({ps,
                                                             {{"type", "ParticleSystemTarget"},
                                                              {"f_Time", 0.6},
                                                              {"Speed", 1.5},
                                                              {"SpeedSmoothness", 1}}})}}})}};
}

}  // namespace

// An error does not stop the parsing, so one run can report several bad lines and the returned map
// may be incomplete. Whether it has enough to build is checked in WriteAwardMap.
AwardSource ParseAwardSource(const std::string& text, const std::string& file,
                             std::vector<std::string>& errors) {
    AwardSource map;
    ForEachStatement(text, file, errors, [&](const Statement& st) {
        const std::vector<std::string>& w = st.w;
        const std::string& op = st.op();
        auto fail = [&](const std::string& why) { st.Fail(why); };
        std::vector<float> n;
        auto numbers = [&](size_t from, size_t count) { return st.Numbers(from, count, n); };
        // The branches below test the words in their conditions, so a statement that fails such a
        // test falls through to the last branch and is reported as unreadable.
        auto kind = [&](const std::string& k) {
            if (Kinds().count(k)) return true;
            fail("unknown target kind '" + k + "' (bottle, can, crate, balloon, sign)");
            return false;
        };
        if (op == "award" && w.size() == 2) {
            map.name = w[1];
        } else if (op == "seed" && numbers(1, 1)) {
            map.seed = static_cast<unsigned>(n[0]);
        } else if (op == "track") {
            // The word count includes "track" itself, so two points make five words and the rest
            // must pair up. A later track statement replaces the earlier one.
            if (w.size() < 5 || (w.size() - 1) % 2 != 0) {
                fail("'track' needs at least two X Z points");
            } else if (numbers(1, w.size() - 1)) {
                map.track = n;
            }
        } else if (op == "target" && w.size() >= 4 && kind(w[1]) && numbers(2, 2)) {
            AwardTarget t;
            t.kind = w[1];
            t.x = n[0];
            t.z = n[1];
            // Options may come in any order, and a bad one is reported without dropping the
            // target. For hp and score the fraction is cut off, so hp=2.9 is 2, and hp=0.5 becomes
            // 0, which means the kind's default.
            for (size_t i = 4; i < w.size(); ++i) {
                const size_t eq = w[i].find('=');
                float v = 0;
                if (eq == std::string::npos || !ToFloat(w[i].substr(eq + 1), v)) {
                    fail("bad option '" + w[i] + "' (y=, hp=, score=, back=)");
                    continue;
                }
                const std::string key = w[i].substr(0, eq);
                if (key == "y")
                    t.y = v;
                else if (key == "hp")
                    t.hp = static_cast<int>(v);
                else if (key == "score")
                    t.score = static_cast<int>(v);
                else if (key == "back")
                    t.back = v;
                else
                    fail("unknown option '" + key + "'");
            }
            map.targets.push_back(t);
        } else if (op == "shelf" && w.size() == 5 && kind(w[1]) && numbers(2, 3)) {
            // The count loses its fraction and is raised to at least 1, so a shelf is not left
            // empty.
            map.shelves.push_back({w[1], n[0], n[1], std::max(1, static_cast<int>(n[2]))});
        } else {
            std::string line;
            for (const std::string& word : w)
                line += (line.empty() ? "" : " ") + word;
            fail("cannot read '" + line + "'");
        }
    });
    return map;
}

// The two checks return before anything goes into `out`, so a rejected map leaves no files behind.
// Later code relies on the first: the preview reads route[0] and route[1].
void WriteAwardMap(const AwardSource& map, Files& out, std::vector<std::string>& errors) {
    if (map.track.size() < 4) {
        errors.push_back(map.name + ": an award map needs a track of at least two points");
        return;
    }
    if (map.targets.empty() && map.shelves.empty()) {
        errors.push_back(map.name + ": an award map needs targets");
        return;
    }
    Writer w{map, {}};
    // The flat list becomes points: 0 0 0 40 gives (0,0) and (0,40).
    for (size_t k = 0; k + 1 < map.track.size(); k += 2)
        w.route.push_back({map.track[k], map.track[k + 1]});

    J children = J::array();
    J waypoints = J::array();
    for (const auto& p : w.route)
        waypoints.push_back({{"position", V3(p[0], 0, p[1])}});
    // The map controller finds this object through sPath, so its name must stay equal to that
    // value.
    children.push_back(
        {{"name", "Path"},
         {"components",
          J::array({{{"type", "DollyPath"}, {"smooth", true}, {"waypoints", waypoints}}})}});
    J targets = J::array();
    // Carries on from the loose targets into the shelves, which keeps names unique: after three
    // loose targets, the first bottle on a shelf is bottle_3.
    int index = 0;
    for (const auto& t : map.targets) {
        targets.push_back(
            w.Target(t, t.kind + "_" + std::to_string(index), w.YawToTrack(t.x, t.z), index));
        ++index;
    }
    int shelves = 0;
    for (const auto& s : map.shelves) {
        const Kind& k = Kinds().at(s.kind);
        const float yaw = w.YawToTrack(s.x, s.z);
        // Leaves 0.15 of plank beyond the targets' room at each end: four cans take 4 * 0.28 + 0.3
        // = 1.42.
        const float length = static_cast<float>(s.count) * k.width + 0.3f;
        J shelf = {{"name", "Shelf_" + std::to_string(shelves++)},
                   {"position", V3(s.x, 0, s.z)},
                   {"rotation", V3(0, yaw, 0)}};
        // The posts end at 0.9, the plank's underside, and the plank's top is at 1.0, the height
        // given to the shelf's targets below.
        J parts =
            J::array({Shape("Plank", "Cube", Mat("Wood"), V3(0, 0.95, 0), V3(length, 0.1, 0.45)),
                      Shape("PostL", "Cube", Mat("WoodDark"), V3(-length / 2 + 0.1, 0.45, 0),
                            V3(0.12, 0.9, 0.12)),
                      Shape("PostR", "Cube", Mat("WoodDark"), V3(length / 2 - 0.1, 0.45, 0),
                            V3(0.12, 0.9, 0.12))});
        // The plank must stay first in `parts`. Its collider is a unit cube because the object's
        // scale already stretches it to the plank's size.
        parts[0]["components"].push_back(
            {{"type", "BoxCollider"}, {"size", V3(1, 1, 1)}, {"center", V3(0, 0, 0)}});
        shelf["children"] = parts;
        children.push_back(shelf);
        // Shelf targets are children of the map and not of the shelf, so their places are worked
        // out in map space. Yaw 0 gives local X as (1, 0), and yaw 90 gives (0, -1).
        const float rad = yaw * kPi / 180.0f;
        const float rx = std::cos(rad), rz = -std::sin(rad);  // the shelf's local X
        // Spreads the targets evenly around the shelf's centre: four cans stand at -0.42, -0.14,
        // 0.14 and 0.42. They take the shelf's yaw rather than their own, so the row stays
        // parallel to the plank.
        for (int i = 0; i < s.count; ++i) {
            const float along =
                (static_cast<float>(i) - (static_cast<float>(s.count) - 1) / 2) * k.width;
            AwardTarget t;
            t.kind = s.kind;
            t.x = s.x + rx * along;
            t.z = s.z + rz * along;
            t.y = 1.0f;
            targets.push_back(w.Target(t, s.kind + "_" + std::to_string(index), yaw, index));
            ++index;
        }
    }
    for (auto& t : targets)
        children.push_back(std::move(t));
    children.push_back(w.Scenery());
    J prefab = {{"name", map.name},
                {"components", J::array({{{"type", "AwardMapController"}, {"sPath", "Path"}}})},
                {"children", children}};
    out["Entities/Prefabs/map/" + map.name + ".json"] = Dump(prefab);

    // Has a row for each name passed to Mat in this code; a new name needs one too. The field_
    // materials used by the scenery are not written here.
    const std::pair<const char*, const char*> mats[] = {
        {"Glass", "#3F9E5A"},       {"GlassBrown", "#8A4B22"}, {"Can", "#C8322B"},
        {"CanBlue", "#3D8BF2"},     {"Metal", "#9AA1A8"},      {"Wood", "#9C6B3C"},
        {"WoodDark", "#6B4526"},    {"BalloonRed", "#E8434F"}, {"BalloonYellow", "#F2C230"},
        {"BalloonBlue", "#3D8BF2"}, {"String", "#F4F6FA"},     {"Sign", "#F4F1E8"},
        {"Target", "#C8322B"}};
    for (const auto& [what, colour] : mats)
        out[Mat(what) + ".mat"] = Dump(J{{"color", colour}});
    out["Effect/Prefabs/award_shards.json"] =
        Dump(Burst("award_shards", Color4(0.25, 0.62, 0.35), Color4(0.85, 0.95, 0.9), 10, 1.4));
    out["Effect/Prefabs/award_pop.json"] =
        Dump(Burst("award_pop", Color4(0.91, 0.26, 0.31), Color4(0.95, 0.76, 0.19), 12, 0.3));
    out["Effect/Prefabs/scene_popup_gold_score.json"] = Dump(ScoreSpark());

    // The preview: the start of the track at eye height, looking along it.
    const auto a = w.route[0], b = w.route[1];
    // The same yaw rule as for targets: a track that starts from (0,0) towards (10,0) gives 90.
    const double yaw = std::atan2(b[0] - a[0], b[1] - a[1]) * 180.0 / kPi;
    // The map is placed by its prefab path, which must match the path it was written to above,
    // without the extension.
    J scene = {{"objects",
                J::array({{{"name", "Main Camera"},
                           {"position", V3(a[0], 1.7, a[1])},
                           {"rotation", V3(6, yaw, 0)},
                           {"components", J::array({{{"type", "Camera"},
                                                     {"fieldOfView", 55},
                                                     {"farClipPlane", 220},
                                                     {"mainCamera", true},
                                                     {"skyTop", Color4(0.28, 0.5, 0.86)},
                                                     {"skyHorizon", Color4(0.8, 0.87, 0.93)},
                                                     {"skyBottom", Color4(0.55, 0.62, 0.5)}}})}},
                          {{"name", "Sun"},
                           {"rotation", V3(48, 35, 0)},
                           {"components", J::array({{{"type", "Light"},
                                                     {"intensity", 1.1},
                                                     {"shadowStrength", 0.55},
                                                     {"shadowDistance", 45}}})}},
                          {{"prefab", "Entities/Prefabs/map/" + map.name}, {"name", map.name}}})}};
    out["Scenes/MapPreview_" + map.name + ".json"] = Dump(scene);
}

}  // namespace mapgen
