#include "tools/mapgen/map_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "src/config/game_setting.h"
#include "tools/mapgen/authoring.h"
#include "tools/mapgen/script_text.h"
#include "tools/modelkit/palette.h"

namespace mapgen {
namespace {

constexpr uint32_t kMapSalt = 0x9e3779b9u;

constexpr float kPi = 3.14159265f;
// Every enemy's head must lie this far inside the aim's reach, degrees: a head sways as
// its body breathes and ducks, and a player aims for it.
constexpr float kHeadMargin = 0.5f;
// Heights above the ground of the aim's eye at a stop and of an enemy's chest.
constexpr float kEyeHeight = 1.6f, kChestHeight = 1.2f;
// The aiming camera's eye at rest and a standing enemy's head, above the ground; how much
// of the head must show over a cover.
constexpr float kAimEyeHeight = 1.3f, kHeadHeight = 1.6f, kHeadShowing = 0.05f;

// Every scenery colour comes from the shared table, so maps match the models set in them.
using modelkit::Colour;
struct Palette {
    Colour ground, path, crown, trunk, hedge, hill;
    Colour skyTop, skyHorizon;
    Colour wall, roof, rock;
};

Colour Mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour Times(Colour a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}

std::string HexOf(Colour c) {
    static const char* digits = "0123456789ABCDEF";
    std::string out = "#";
    for (float v : {c.r, c.g, c.b}) {
        const int b = std::clamp(static_cast<int>(std::lround(v * 255.0f)), 0, 255);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

const Palette& PaletteOf(const std::string& theme) {
    using namespace modelkit::palette;
    // Farmhouses with tiled roofs.
    static const Palette field{kGrass,   kPath,      kLeaf,         kBark,
                               kHedge,   kHillGreen, kSkyFieldsTop, kSkyFieldsHorizon,
                               kPlaster, kRoofTile,  kStone};
    // Dry trees, mud-brick walls for hedges, dunes for hills, adobe houses.
    static const Palette desert{kDune,  kRock,    kDryLeaf,      kDryBark,
                                kAdobe, kSand,    kSkyDesertTop, kSkyDesertHorizon,
                                kAdobe, kMudRoof, kRock};
    // Pines, snow banks for hedges, snowed hills, log cabins under snow.
    static const Palette snow{kSnowHill,   kSnowTrack,      kPine, kDarkBark, kSnowBank, kSnow,
                              kSkySnowTop, kSkySnowHorizon, kLogs, kSnow,     kSlate};
    // Sea for ground, cloud tones for crowns and trunks, islands for hills.
    static const Palette air{kSea,        kMetal,  kCloud,     kCloudShade,
                             kCloudShade, kIsland, kSkyAirTop, kSkyAirHorizon,
                             kConcrete,   kMetal,  kStone};
    if (theme == "air") return air;
    if (theme == "desert") return desert;
    if (theme == "snow") return snow;
    return field;
}

// The land looks a style scene can put on any land map.
constexpr std::array<const char*, 3> kLandThemes = {"field", "desert", "snow"};

// Half extents of the cover models' footprints and their height (units).
std::array<float, 3> CoverSize(const std::string& model) {
    if (model == "prop_sandbags") return {1.0f, 0.45f, 0.9f};
    if (model == "prop_barrier") return {1.0f, 0.3f, 1.0f};
    if (model == "prop_fence") return {1.25f, 0.12f, 1.2f};
    if (model == "prop_tyres") return {0.6f, 0.6f, 0.9f};
    if (model == "prop_car_wreck") return {2.05f, 0.95f, 1.35f};
    if (model == "prop_container") return {3.0f, 1.2f, 2.6f};
    if (model == "prop_barrel") return {0.35f, 0.35f, 1.1f};
    return {0.5f, 0.5f, 1.0f};
}

J Primitive(const std::string& name, const char* mesh, const std::string& material, J pos, J rot,
            J scale, bool shadows) {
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

// Shelter prefabs give cover its breaking and exploding; plain models only stop bullets.
bool HasShelterPrefab(const std::string& model) {
    return std::filesystem::exists(std::filesystem::path(RAILSHOT_SOURCE_ASSETS) /
                                   "Entities/Prefabs/Shelter" / (model + ".json"));
}

struct Builder {
    const MapSource& map;
    const Palette& pal;
    std::string matDir;
    // Route points on the ground (x, z), in order, for keeping scenery off the road.
    std::vector<std::array<float, 2>> route;
    // Points the scenery keeps off too (where enemies stand).
    std::vector<std::array<float, 2>> clear;
    // The aim's fixed yaw offset and its reach either side, degrees (the game's settings).
    float aimOffset = 0.0f;
    engine::Vector2 aimReach{7.0f, 7.0f};
    std::vector<std::string>* errorsOut = nullptr;

    std::string Mat(const char* what) const { return matDir + what; }

    float DistanceToRoute(float x, float z) const {
        float best = 1e9f;
        for (size_t i = 0; i + 1 < route.size(); ++i) {
            const float ax = route[i][0], az = route[i][1];
            const float dx = route[i + 1][0] - ax, dz = route[i + 1][1] - az;
            const float len2 = dx * dx + dz * dz;
            float t = len2 > 0 ? ((x - ax) * dx + (z - az) * dz) / len2 : 0;
            t = std::clamp(t, 0.0f, 1.0f);
            const float ex = ax + t * dx - x, ez = az + t * dz - z;
            best = std::min(best, std::sqrt(ex * ex + ez * ez));
        }
        for (const auto& p : clear)
            best = std::min(best, std::hypot(p[0] - x, p[1] - z));
        return best;
    }

    // `carrier`: this enemy brings the entry's aircraft (one transport per wave of jumpers).
    J Enemy(const Node& node, const mapgen::Enemy& e, const std::string& path, int index,
            bool carrier) const {
        const float yaw = std::atan2(node.shotX - e.x, node.shotZ - e.z) * 180.0f / kPi;
        const std::string prefab = e.boss              ? "ch_enemy_boss"
                                   : e.kind == "rifle" ? "ch_enemy"
                                                       : "ch_enemy_" + e.kind;
        J character = {{"prefab", "Entities/Prefabs/Enemy/" + prefab}, {"name", "ch_enemy"}};
        // Its references ("Path", "Move", "ch_enemy", the aircraft, the rope) are gathered by
        // the authoring step.
        J controller = {{"type", "EnemyController"},
                        {"en_CreateType", e.entry},
                        {"en_MoveType", e.move},
                        {"en_ShotType", e.shot},
                        {"f_Delay", R(e.delay)}};
        if (!e.skin.empty()) controller["str_DropOutSkin"] = e.skin;
        if (e.air) return Helicopter(e, controller, character, yaw, index);
        // The script's track is a world offset; the enemy's object turns to face the stop.
        const float a = yaw * kPi / 180.0f;
        const float trackX = e.trackX * std::cos(a) - e.trackZ * std::sin(a);
        const float trackZ = e.trackX * std::sin(a) + e.trackZ * std::cos(a);
        J track = {{"type", "DollyPath"},
                   {"smooth", false},
                   {"waypoints", J::array({{{"position", V3(0, 0, 0)}},
                                           {{"position", V3(trackX, 0, trackZ)}}})}};
        J children = J::array({{{"name", "Path"}, {"components", J::array({track})}},
                               {{"name", "Move"},
                                {"components", J::array({{{"type", "DollyCart"}}})},
                                {"children", J::array({character})}}});
        // A rope entry laid out as the enemy's gathering step wants it: the rope under
        // "LineDown" at the cart, with its unrolling clip and the clip's event relay.
        if (e.entry == 2) {
            children.push_back(
                {{"name", "LineDown"},
                 {"children",
                  J::array({{{"model", "Entities/Models/air_rope"},
                             {"name", "plane_emeny_linedown"},
                             {"components",
                              J::array({{{"type", "Animator"},
                                         {"controller", "Entities/Animation/Plane/LineDown"}},
                                        {{"type", "UGUIAnimationEvent"}}})}}})}});
        }
        // Every rope hangs from its own helicopter; a transport drops each wave of jumpers.
        if (e.entry == 2 || (e.entry == 1 && carrier)) {
            controller["go_Carrier"] = path + "/Carrier";
            J aircraft = {{"model", e.entry == 2 ? "Entities/Models/air_helicopter"
                                                 : "Entities/Models/air_transport"},
                          {"name", "Carrier"},
                          {"rotation", V3(0, e.entry == 2 ? 0 : 90, 0)}};
            if (e.entry == 2)
                aircraft["components"] =
                    J::array({{{"type", "Animator"},
                               {"controller", "Entities/Animation/Plane/Helicopter"}}});
            children.push_back(aircraft);
        }
        return {{"name", "enemy_" + std::to_string(index)},
                {"position", V3(e.x, 0, e.z)},
                {"rotation", V3(0, yaw, 0)},
                {"components", J::array({controller})},
                {"children", children}};
    }

    // A pilot flying a helicopter across the view and round again: at the ends of its track
    // it is past the aim's reach, and one that stayed there could never be shot down.
    static J Helicopter(const mapgen::Enemy& e, J controller, J pilot, float yaw, int index) {
        controller["en_ArmServices"] = 1;
        controller["f_Speed"] = 1.5;
        pilot["position"] = V3(0, 0.2, 0.6);
        const double w = e.trackX / 2;
        J waypoints = J::array({{{"position", V3(-w, 0, 0)}},
                                {{"position", V3(-w / 3, 0.5, -2)}},
                                {{"position", V3(w / 3, 0.5, -2)}},
                                {{"position", V3(w, 0, 0)}}});
        J heli = {{"model", "Entities/Models/air_helicopter"},
                  {"name", "plane_emeny_helicopter"},
                  {"components", J::array({{{"type", "Animator"},
                                            {"controller", "Entities/Animation/Plane/Helicopter"}},
                                           {{"type", "PlaneController"},
                                            {"str_SoundName", "explosion"},
                                            {"str_EffectName", "explosion_barrel"}},
                                           {{"type", "BoxCollider"},
                                            {"size", V3(2.4, 1.6, 5)},
                                            {"center", V3(0, 0.8, 0)}}})},
                  {"children", J::array({pilot})}};
        return {{"name", "enemy_" + std::to_string(index)},
                {"position", V3(e.x, e.y, e.z)},
                {"rotation", V3(0, yaw, 0)},
                {"components", J::array({controller})},
                {"children",
                 J::array(
                     {{{"name", "Path"},
                       {"components", J::array({{{"type", "DollyPath"},
                                                 {"smooth", true},
                                                 {"looped", true},
                                                 {"waypoints", waypoints}}})}},
                      {{"name", "Move"},
                       {"components", J::array({{{"type", "DollyCart"}, {"turnAlongPath", true}}})},
                       {"children", J::array({heli})}}})}};
    }

    J Piece(const mapgen::Piece& p, int index) const {
        const std::string name = (p.cover ? "cover_" : "prop_") + std::to_string(index);
        if (p.cover && HasShelterPrefab(p.model))
            return {{"prefab", "Entities/Prefabs/Shelter/" + p.model},
                    {"name", name},
                    {"position", V3(p.x, 0, p.z)},
                    {"rotation", V3(0, p.yaw, 0)}};
        J o = {{"model", "Entities/Models/" + p.model},
               {"name", name},
               {"position", V3(p.x, 0, p.z)},
               {"rotation", V3(0, p.yaw, 0)}};
        if (p.cover) {
            const auto s = CoverSize(p.model);
            o["layer"] = 18;  // shelters: bullets stop here
            o["components"] = J::array({{{"type", "BoxCollider"},
                                         {"size", V3(2 * s[0], s[2], 2 * s[1])},
                                         {"center", V3(0, s[2] / 2, 0)}}});
        }
        return o;
    }

    // The heading and pitch, relative to the stop's facing, that centre the aim's reach on
    // the stop's enemies (their places and the ends of their walks; crossing aircraft at
    // their place, the middle of their track). An enemy the reach cannot cover is an error of the
    // map.
    engine::Vector3 AimAngles(const Node& n, const std::string& where) const {
        if (n.enemies.empty()) return engine::Vector3(0.0f);
        std::vector<float> bearings, elevations;
        auto seen = [&](float x, float y, float z) {
            float b = std::atan2(x - n.shotX, z - n.shotZ) * 180.0f / kPi - n.shotYaw;
            bearings.push_back(std::remainder(b, 360.0f));
            const float d = std::hypot(x - n.shotX, z - n.shotZ);
            elevations.push_back(std::atan2(y + kChestHeight - kEyeHeight, d) * 180.0f / kPi);
        };
        for (const mapgen::Enemy& e : n.enemies) {
            if (e.air) {  // its track is centred on its place
                seen(e.x, e.y, e.z);
                continue;
            }
            seen(e.x, e.y, e.z);
            seen(e.x + e.trackX, e.y, e.z + e.trackZ);
        }
        auto centre = [&](const std::vector<float>& v, float reach, const char* what) {
            const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
            if ((*hi - *lo) / 2 > reach - kHeadMargin)
                errorsOut->push_back(where + ": its enemies spread over " +
                                     std::to_string(static_cast<int>(*hi - *lo)) + " degrees " +
                                     what + ", wider than the aim's reach");
            return (*lo + *hi) / 2;
        };
        const float yaw = centre(bearings, aimReach.x, "across");
        const float up = centre(elevations, aimReach.y, "up and down");
        // Positive pitch looks down.
        return {-up, yaw - aimOffset, 0.0f};
    }

    // A standing enemy's head shows over its cover from the stop, and no enemy stands
    // inside a cover: else bullets meet the cover and it can never be hit.
    void CheckCover(const Node& n, const std::string& where) const {
        auto inside = [](const mapgen::Piece& c, float x, float z, float grow) {
            const auto s = CoverSize(c.model);
            const float a = c.yaw * kPi / 180.0f, dx = x - c.x, dz = z - c.z;
            const float lx = std::cos(a) * dx - std::sin(a) * dz;
            const float lz = std::sin(a) * dx + std::cos(a) * dz;
            return std::abs(lx) < s[0] + grow && std::abs(lz) < s[1] + grow;
        };
        for (size_t k = 0; k < n.enemies.size(); ++k) {
            const mapgen::Enemy& e = n.enemies[k];
            if (e.air) continue;
            const std::string who = where + " enemy " + std::to_string(k + 1);
            for (const auto& [x, z] : {std::pair{e.x, e.z}, {e.x + e.trackX, e.z + e.trackZ}})
                for (const mapgen::Piece& c : n.pieces) {
                    if (!c.cover) continue;
                    if (inside(c, x, z, 0.0f)) {
                        errorsOut->push_back(who + " stands inside its cover " + c.model);
                        continue;
                    }
                    const float height = CoverSize(c.model)[2];
                    for (int step = 1; step < 64; ++step) {
                        const float t = step / 64.0f;
                        const float px = n.shotX + (x - n.shotX) * t;
                        const float pz = n.shotZ + (z - n.shotZ) * t;
                        const float py = e.y + kAimEyeHeight + (kHeadHeight - kAimEyeHeight) * t;
                        if (inside(c, px, pz, 0.0f) && py < e.y + height + kHeadShowing) {
                            errorsOut->push_back(who + ": its cover " + c.model +
                                                 " hides its head from the stop");
                            break;
                        }
                    }
                }
        }
    }

    J NodeObject(size_t i) const {
        const Node& n = map.nodes[i];
        const std::string path = "node_" + std::to_string(i);
        J waypoints = J::array();
        if (i > 0) {
            const Node& prev = map.nodes[i - 1];
            waypoints.push_back({{"position", V3(prev.shotX, 0, prev.shotZ)}});
            for (size_t k = 0; k + 1 < n.path.size(); k += 2)
                waypoints.push_back({{"position", V3(n.path[k], 0, n.path[k + 1])}});
        }
        waypoints.push_back({{"position", V3(n.shotX, 0, n.shotZ)}});
        // The aim reaches a few degrees either side of the stop's path object's heading
        // (after the settings' fixed offset): turn that object so the reach is centred on
        // this stop's enemies, and its run's points the other way so the run is unchanged.
        const engine::Vector3 aim = AimAngles(n, map.name + " stop " + std::to_string(i + 1));
        CheckCover(n, map.name + " stop " + std::to_string(i + 1));
        const engine::Quaternion back = glm::inverse(engine::QuatFromEuler(aim));
        for (J& w : waypoints) {
            const engine::Vector3 p = back * engine::Vector3(w["position"][0].get<float>(), 0.0f,
                                                             w["position"][2].get<float>());
            w["position"] = V3(p.x, p.y, p.z);
        }
        J enemies = J::array();
        std::vector<float> waves;  // the delays of the jumpers' waves given a transport
        for (size_t k = 0; k < n.enemies.size(); ++k) {
            const mapgen::Enemy& e = n.enemies[k];
            const bool carrier =
                e.entry == 1 && std::find(waves.begin(), waves.end(), e.delay) == waves.end();
            if (carrier) waves.push_back(e.delay);
            enemies.push_back(
                Enemy(n, e, path + "/enemy_" + std::to_string(k), static_cast<int>(k), carrier));
        }
        for (size_t k = 0; k < n.pieces.size(); ++k)
            enemies.push_back(Piece(n.pieces[k], static_cast<int>(k)));
        J children = J::array(
            {{{"name", "Path"},
              {"rotation", V3(aim.x, aim.y, 0)},
              {"components",
               J::array({{{"type", "DollyPath"}, {"smooth", true}, {"waypoints", waypoints}}})}},
             {{"name", "ShotPoint"},
              {"position", V3(n.shotX, 0, n.shotZ)},
              {"rotation", V3(0, n.shotYaw, 0)},
              // The idle camera just behind and above the hands (which hang at the aiming
              // camera, 1.3 up): the held weapon reads in the lower right, clear of the enemies.
              {"children", J::array({{{"name", "CombatCamera"}, {"position", V3(0, 1.36, -0.15)}},
                                     {{"name", "CombatView"}, {"position", V3(0, 1.6, 0)}}})}}});
        for (auto& e : enemies)
            children.push_back(std::move(e));
        // The stop's number, its parts and its enemies are gathered by the authoring step.
        return {{"name", path},
                {"components", J::array({{{"type", "NodeData"}, {"e_ShotType", 1}}})},
                {"children", children}};
    }

    // The sky: a sea far below with islands, and banks of cloud
    // kept out of the way of the enemies.
    J AirScenery() const {
        Rng rng(map.seed, kMapSalt);
        const Node& first = map.nodes.front();
        J items = J::array();
        items.push_back(
            Primitive("Sea", "Plane", Mat("Ground"), V3(0, -90, 0), nullptr, V3(60, 1, 60), false));
        for (int k = 0; k < 6; ++k) {
            const float a = rng.Range(0, 2 * kPi), d = rng.Range(120, 240);
            const float w = rng.Range(30, 70);
            items.push_back(Primitive("Island_" + std::to_string(k), "Sphere", Mat("Hill"),
                                      V3(std::sin(a) * d, -92, std::cos(a) * d), nullptr,
                                      V3(w, 10, w * 0.7f), false));
        }
        int clouds = 0;
        for (int tries = 0; tries < 300 && clouds < 36; ++tries) {
            const float a = rng.Range(0, 2 * kPi), d = rng.Range(30, 150);
            const float x = first.shotX + std::sin(a) * d, z = first.shotZ + std::cos(a) * d;
            const float y = rng.Range(-35, 12);
            if (DistanceToRoute(x, z) < 30 && y > -18) continue;
            J cloud = {{"name", "Cloud_" + std::to_string(clouds++)}, {"position", V3(x, y, z)}};
            J puffs = J::array();
            for (int p = 0; p < 3; ++p) {
                // One draw per statement: argument order differs between compilers.
                const float s = rng.Range(6, 14);
                const float pz = rng.Range(-5, 5);
                const float py = rng.Range(-1, 2);
                const float px = rng.Range(-8, 8);
                puffs.push_back(Primitive("Puff_" + std::to_string(p), "Sphere",
                                          Mat(p == 2 ? "Trunk" : "Crown"), V3(px, py, pz), nullptr,
                                          V3(s * 1.6f, s * 0.55f, s), false));
            }
            cloud["children"] = puffs;
            items.push_back(cloud);
        }
        return {{"name", "Scenery"}, {"children", items}};
    }

    J Scenery() const {
        if (map.theme == "air") return AirScenery();
        Rng rng(map.seed, kMapSalt);
        J items = J::array();
        float cx = 0, cz = 0;
        for (const auto& p : route) {
            cx += p[0] / static_cast<float>(route.size());
            cz += p[1] / static_cast<float>(route.size());
        }
        items.push_back(Primitive("Ground", "Plane", Mat("Ground"), V3(cx, 0, cz), nullptr,
                                  V3(18, 1, 18), false));
        items.push_back(
            {{"name", "GroundBody"},
             {"position", V3(cx, -0.5, cz)},
             {"components", J::array({{{"type", "BoxCollider"}, {"size", V3(180, 1, 180)}}})}});
        // The road: the route itself, with a lead-in behind the start and a run-out ahead.
        std::vector<std::array<float, 2>> road = route;
        if (route.size() >= 2) {
            auto extend = [](std::array<float, 2> a, std::array<float, 2> b, float by) {
                const float dx = a[0] - b[0], dz = a[1] - b[1];
                const float len = std::max(std::sqrt(dx * dx + dz * dz), 0.001f);
                return std::array<float, 2>{a[0] + dx / len * by, a[1] + dz / len * by};
            };
            road.insert(road.begin(), extend(route[0], route[1], 25));
            road.push_back(extend(route.back(), route[route.size() - 2], 40));
        }
        for (size_t i = 0; i + 1 < road.size(); ++i) {
            const float dx = road[i + 1][0] - road[i][0], dz = road[i + 1][1] - road[i][1];
            const float len = std::sqrt(dx * dx + dz * dz);
            const float yaw = std::atan2(dx, dz) * 180.0f / kPi;
            items.push_back(Primitive("Road_" + std::to_string(i), "Cube", Mat("Path"),
                                      V3(road[i][0] + dx / 2, 0.01, road[i][1] + dz / 2),
                                      V3(0, yaw, 0), V3(2.6, 0.02, len + 2.6), false));
        }
        // Trees in loose groups off the road; hedgerows; low hills at the horizon.
        int trees = 0;
        for (int tries = 0; tries < 400 && trees < 46; ++tries) {
            const float x = cx + rng.Range(-70, 70), z = cz + rng.Range(-60, 80);
            if (DistanceToRoute(x, z) < 11) continue;
            const float h = rng.Range(2.2f, 3.6f), r = rng.Range(1.6f, 2.6f);
            const std::string name = "Tree_" + std::to_string(trees++);
            J tree = {{"name", name}, {"position", V3(x, 0, z)}};
            tree["children"] =
                J::array({Primitive("Trunk", "Cylinder", Mat("Trunk"), V3(0, h / 2, 0), nullptr,
                                    V3(0.45, h / 2, 0.45), true),
                          Primitive("Crown", "Sphere", Mat("Crown"), V3(0, h + r * 0.6f, 0),
                                    nullptr, V3(r * 2, r * 1.7f, r * 2), true)});
            items.push_back(tree);
        }
        for (int k = 0; k < 6; ++k) {
            const float side = k % 2 ? 1.0f : -1.0f;
            const float x = cx + side * rng.Range(14, 26), z = cz + rng.Range(-30, 40);
            if (DistanceToRoute(x, z) < 9) continue;
            const float length = rng.Range(8, 16);
            const float turn = rng.Range(-20, 20);
            items.push_back(Primitive("Hedge_" + std::to_string(k), "Cube", Mat("Hedge"),
                                      V3(x, 0.6, z), V3(0, turn, 0), V3(1.2, 1.2, length), true));
        }
        for (int k = 0; k < 7; ++k) {
            const float a = (static_cast<float>(k) / 7.0f - 0.5f) * 2.6f + rng.Range(-0.1f, 0.1f);
            const float d = rng.Range(95, 120);
            const float w = rng.Range(40, 70);
            const float height = rng.Range(14, 24);
            items.push_back(Primitive("Hill_" + std::to_string(k), "Sphere", Mat("Hill"),
                                      V3(cx + std::sin(a) * d, -4, cz + std::cos(a) * d), nullptr,
                                      V3(w, height, w * 0.6f), false));
        }
        // A few houses well off the road, gable roofs, and rocks half sunk in the ground.
        int houses = 0;
        for (int tries = 0; tries < 200 && houses < 5; ++tries) {
            const float x = cx + rng.Range(-60, 60);
            const float z = cz + rng.Range(-40, 75);
            if (DistanceToRoute(x, z) < 16) continue;
            const float w = rng.Range(4, 7);
            const float d = rng.Range(4, 6.5f);
            const float h = rng.Range(2.8f, 4.2f);
            const float turn = rng.Range(0, 90);
            const float side = w / std::sqrt(2.0f);  // a cube on its edge spans the width
            J house = {{"name", "House_" + std::to_string(houses++)},
                       {"position", V3(x, 0, z)},
                       {"rotation", V3(0, turn, 0)}};
            house["children"] = J::array({Primitive("Walls", "Cube", Mat("Wall"), V3(0, h / 2, 0),
                                                    nullptr, V3(w, h, d), true),
                                          Primitive("Roof", "Cube", Mat("Roof"), V3(0, h, 0),
                                                    V3(0, 0, 45), V3(side, side, d + 0.5f), true)});
            items.push_back(house);
        }
        int rocks = 0;
        for (int tries = 0; tries < 200 && rocks < 10; ++tries) {
            const float x = cx + rng.Range(-55, 55);
            const float z = cz + rng.Range(-40, 75);
            if (DistanceToRoute(x, z) < 9) continue;
            const float r = rng.Range(0.8f, 2.2f);
            const float flat = rng.Range(0.5f, 0.8f);
            const float turn = rng.Range(0, 180);
            items.push_back(Primitive("Rock_" + std::to_string(rocks++), "Sphere", Mat("Rock"),
                                      V3(x, r * flat * 0.3f, z), V3(0, turn, 0),
                                      V3(r * 1.3f, r * flat, r), true));
        }
        return {{"name", "Scenery"}, {"children", items}};
    }
};

J Color4(Colour c) {
    return J::array({R(c.r), R(c.g), R(c.b), 1});
}

void WriteMaterials(const std::string& theme, Files& out) {
    const Palette& pal = PaletteOf(theme);
    const std::pair<const char*, Colour> mats[] = {
        {"Ground", pal.ground}, {"Path", pal.path},   {"Crown", pal.crown},
        {"Trunk", pal.trunk},   {"Hedge", pal.hedge}, {"Hill", pal.hill},
        {"Wall", pal.wall},     {"Roof", pal.roof},   {"Rock", pal.rock}};
    for (const auto& [what, color] : mats)
        out["Entities/Materials/map/" + theme + "_" + what + ".mat"] =
            Dump(J{{"color", HexOf(color)}});
}

// The map seen from the first stop at eye height, under the sky of `theme`.
J PreviewScene(const MapSource& map, const std::string& theme) {
    const Palette& pal = PaletteOf(theme);
    const Node& first = map.nodes.front();
    J camera = {{"name", "Main Camera"},
                {"position", V3(first.shotX, 1.7, first.shotZ)},
                {"rotation", V3(6, first.shotYaw, 0)},
                {"components",
                 J::array({{{"type", "Camera"},
                            {"fieldOfView", 55},
                            {"farClipPlane", 220},
                            {"mainCamera", true},
                            {"skyTop", Color4(pal.skyTop)},
                            {"skyHorizon", Color4(pal.skyHorizon)},
                            {"skyBottom", Color4(Mix(pal.skyHorizon, pal.ground, 0.45f))}}})}};
    J sun = {{"name", "Sun"},
             {"rotation", V3(48, 35, 0)},
             {"components", J::array({{{"type", "Light"},
                                       {"intensity", 1.1},
                                       {"shadowStrength", 0.55},
                                       {"shadowDistance", 45}}})}};
    J env = {{"name", "Environment"},
             {"components", J::array({{{"type", "RenderSettings"},
                                       {"skyColor", Color4(Mix(pal.skyTop, pal.skyHorizon, 0.6f))},
                                       {"equatorColor", Color4(Times(pal.skyHorizon, 0.55f))},
                                       {"groundColor", Color4(Times(pal.ground, 0.5f))},
                                       {"fog", true},
                                       {"fogColor", Color4(pal.skyHorizon)},
                                       {"fogStartDistance", 30},
                                       {"fogEndDistance", 140}}})}};
    J instance = {{"prefab", "Entities/Prefabs/map/" + map.name}, {"name", map.name}};
    if (theme != map.theme)
        instance["overrides"] = {{"", {{"MapController", {{"s_Theme", theme}}}}}};
    return {{"objects", J::array({camera, sun, env, instance})}};
}

}  // namespace

void WriteMap(const MapSource& map, Files& out, std::vector<std::string>& errors) {
    const Palette& pal = PaletteOf(map.theme);
    Builder b{map, pal, "Entities/Materials/map/" + map.theme + "_", {}};
    const game::GameSetting& setting = game::GameSetting::Instance();
    b.aimOffset = setting.Camare_X_Offect;
    b.aimReach = {setting.CamareMaxAngle_X, setting.CamareMaxAngle_Y};
    b.errorsOut = &errors;
    for (const Node& n : map.nodes) {
        for (size_t k = 0; k + 1 < n.path.size(); k += 2)
            b.route.push_back({n.path[k], n.path[k + 1]});
        b.route.push_back({n.shotX, n.shotZ});
    }
    for (const Node& n : map.nodes)
        for (const auto& e : n.enemies)
            b.clear.push_back({e.x, e.z});
    J nodes = J::array();
    for (size_t i = 0; i < map.nodes.size(); ++i) {
        nodes.push_back(b.NodeObject(i));
    }
    nodes.push_back(b.Scenery());
    J prefab = {{"name", map.name},
                {"components", J::array({{{"type", "MapController"}, {"s_MapTheme", map.theme}}})},
                {"children", nodes}};
    RunAuthoringStep(prefab, map.name, errors);
    out["Entities/Prefabs/map/" + map.name + ".json"] = Dump(prefab);

    const bool land =
        std::find(kLandThemes.begin(), kLandThemes.end(), map.theme) != kLandThemes.end();
    if (!land) {
        WriteMaterials(map.theme, out);
        out["Scenes/MapPreview_" + map.name + ".json"] = Dump(PreviewScene(map, map.theme));
        return;
    }
    for (const char* theme : kLandThemes) {
        WriteMaterials(theme, out);
        const std::string suffix = theme == map.theme ? "" : std::string("_") + theme;
        out["Scenes/MapPreview_" + map.name + suffix + ".json"] = Dump(PreviewScene(map, theme));
    }
}

}  // namespace mapgen
