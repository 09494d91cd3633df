// Writes the weapon and bullet prefabs. A weapon prefab is its model with a kinematic
// body and a box to fall on when its holder drops it. A bullet is a small trigger
// sphere on a body without gravity (kinds that drop switch it on), the kind's component
// and a visible child "model": a tracer for bullets, the projectile model otherwise.
// Player bullets hit enemy body parts (layer 12), enemy bullets the player's (11).
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "src/config/fire_rate.h"

namespace {

constexpr int kPlayerBulletLayer = 9;
constexpr int kFirstPersonLayer = 16;  // outside the fire layers: the aim never meets the hands
constexpr int kEnemyBulletLayer = 10;
constexpr unsigned kPlayerHits = 1u << 12;
constexpr unsigned kEnemyHits = 1u << 11;

struct Bullet {
    std::string name;
    std::string kind;   // component type
    std::string model;  // projectile model, empty: a tracer
    float speed;        // units per second
    float radius;
    bool gravity;
    bool enemy;
    std::string effect;  // impact effect
    float scale = 1.0f;
    std::string extra;  // more fields of the component
};

// Speeds: straight bullets fast enough to cross a level in a few frames, thrown ones
// slow enough to see. Straight bullets name no impact effect: the hit effects show the
// surface they meet (wood, metal, ground), and a body part its own blood.
std::vector<Bullet> Bullets() {
    return {
        {"bullet_pistol", "BulletBarrett", "", 90, 0.08f, false, false, ""},
        {"bullet_rifle", "BulletBarrett", "", 110, 0.08f, false, false, ""},
        {"bullet_minigun", "BulletBarrett", "", 110, 0.08f, false, false, ""},
        {"bullet_sniper", "BulletBarrett", "", 160, 0.06f, false, false, ""},
        {"bullet_barrett", "BulletBarrett", "", 160, 0.1f, false, false, ""},
        {"bullet_enemy", "BulletBarrett", "", 40, 0.08f, false, true, ""},
        {"bullet_browning", "BulletBrowning", "", 110, 0.1f, false, false, "HitGround"},
        {"bullet_rpg", "BulletRpg", "pj_rocket", 45, 0.15f, false, false, "Explosion"},
        {"bullet_rpg_enemy", "BulletRpg", "pj_rocket", 25, 0.15f, false, true, "Explosion"},
        {"bullet_arrow", "BulletArrow", "pj_arrow", 70, 0.06f, true, false, "HitWood"},
        {"bullet_axe", "BulletArrow", "wp_tomahawk", 45, 0.15f, true, false, "HitWood"},
        {"bullet_pan", "BulletPan", "wp_pan", 35, 0.2f, true, false, "HitMetal"},
        {"bullet_grenade", "BulletGrenade", "pj_shell", 0, 0.15f, true, false, "Explosion", 1.0f,
         ",\n   \"f_Dynamics\": 1"},
        {"bullet_grenade_enemy", "BulletGrenade", "wp_grenade", 0, 0.15f, true, true, "Explosion",
         1.0f, ",\n   \"f_Dynamics\": 1.4"},
    };
}

std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string Model(const Bullet& b) {
    if (b.model.empty())
        return "  {\n   \"name\": \"model\",\n   \"components\": [\n    {\n"
               "     \"type\": \"TrailRenderer\",\n     \"time\": 0.06,\n"
               "     \"startWidth\": 0.05,\n     \"endWidth\": 0.01,\n"
               "     \"startColor\": [1, 0.9, 0.55, 1],\n     \"endColor\": [1, 0.6, 0.2, 0],\n"
               "     \"minVertexDistance\": 0.05,\n     \"materials\": "
               "[\"Effect/Materials/Spark\"]\n"
               "    }\n   ]\n  }";
    return "  {\n   \"name\": \"model\",\n   \"model\": \"Entities/Models/" + b.model +
           "\",\n   \"scale\": [" + Num(b.scale) + ", " + Num(b.scale) + ", " + Num(b.scale) +
           "]\n  }";
}

std::string BulletBody(const Bullet& b, const std::string& name, int layer,
                       const std::string& children) {
    std::string s = "{\n \"name\": \"" + name + "\",\n \"layer\": " + std::to_string(layer) +
                    ",\n \"components\": [\n";
    s += "  {\n   \"type\": \"Rigidbody\",\n   \"mass\": 0.1,\n   \"useGravity\": false,\n"
         "   \"continuousCollision\": true\n  },\n";
    s += "  {\n   \"type\": \"SphereCollider\",\n   \"radius\": " + Num(b.radius) +
         ",\n   \"isTrigger\": true\n  },\n";
    s += "  {\n   \"type\": \"" + b.kind + "\",\n   \"f_Speed\": " + Num(b.speed) +
         ",\n   \"HitLayer\": " + std::to_string(b.enemy ? kEnemyHits : kPlayerHits) +
         ",\n   \"str_EffectName\": \"" + b.effect + "\"" + b.extra + "\n  }\n ],\n";
    s += " \"children\": [\n" + children + "\n ]\n}\n";
    return s;
}

struct File {
    std::string path;
    std::string text;
};

std::vector<File> Files() {
    std::vector<File> out;
    for (const Bullet& b : Bullets()) {
        const int layer = b.enemy ? kEnemyBulletLayer : kPlayerBulletLayer;
        out.push_back(
            {"Entities/Prefabs/Bullet/" + b.name, BulletBody(b, b.name, layer, Model(b))});
    }
    // The shotgun's carrier holds six pellets; it flies nowhere itself.
    for (bool enemy : {false, true}) {
        Bullet pellet{"pellet", "BulletBarrett", "",    enemy ? 40.0f : 90.0f,
                      0.08f,    false,           enemy, ""};
        std::string pellets;
        for (int i = 0; i < 6; ++i) {
            std::string p =
                BulletBody(pellet, "pellet_" + std::to_string(i),
                           enemy ? kEnemyBulletLayer : kPlayerBulletLayer, Model(pellet));
            // indent as a child
            std::string indented = "  ";
            for (char c : p.substr(0, p.size() - 1)) {
                indented += c;
                if (c == '\n') indented += "  ";
            }
            pellets += (i ? ",\n" : "") + indented;
        }
        const std::string name = enemy ? "bullet_shotgun_enemy" : "bullet_shotgun";
        std::string s = "{\n \"name\": \"" + name +
                        "\",\n \"components\": [\n"
                        "  {\n   \"type\": \"BulletShotgun\",\n   \"b_Destroy\": false\n  }\n ],\n"
                        " \"children\": [\n" +
                        pellets + "\n ]\n}\n";
        out.push_back({"Entities/Prefabs/Bullet/" + name, s});
    }
    // What an arrow leaves in what it hit: the bolt under a pivot the bullet turns.
    out.push_back(
        {"Entities/Prefabs/Bullet/bullet_arrow_remains",
         "{\n \"name\": \"bullet_arrow_remains\",\n \"children\": [\n  {\n"
         "   \"name\": \"bolt\",\n   \"model\": \"Entities/Models/pj_arrow\"\n  }\n ]\n}\n"});
    return out;
}

struct Weapon {
    std::string key, prefab;
    float fireRate;        // shop bar, 0 to 1
    std::string handPose;  // the row's 12 hand numbers
    std::string sight;     // sight type
};

// Aiming down the sight: the hands' root turned and moved so the weapon points along the
// view and its sight bead sits on the line of sight, some way ahead of the eye: a
// holographic frame at arm's length, a scope's front lens close enough that the eye is
// inside the tube, whose walls then frame the view. The aim through the bead then meets
// the crosshair, not the ground below the hip.
struct AimPose {
    glm::vec3 position;
    glm::quat rotation;
};

constexpr float kFrameDistance = 0.3f;   // metres from the eye to a holographic bead
constexpr float kScopeDistance = 0.17f;  // to a scope's front lens

std::optional<nlohmann::json> ReadRecipe(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    try {
        return nlohmann::json::parse(in, nullptr, true, true);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// A node's rest position in engine space (the recipes are right-handed: x flips).
std::optional<glm::vec3> NodeAt(const nlohmann::json& recipe, const std::string& name) {
    for (const auto& n : recipe.value("nodes", nlohmann::json::array()))
        if (n.value("name", "") == name && n.contains("at") && n["at"].size() == 3)
            return glm::vec3(-n["at"][0].get<float>(), n["at"][1].get<float>(),
                             n["at"][2].get<float>());
    return std::nullopt;
}

// Euler degrees as the engine applies them: roll, then pitch, then yaw.
glm::quat Euler(float x, float y, float z) {
    return glm::angleAxis(glm::radians(y), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(x), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(z), glm::vec3(0, 0, 1));
}

std::optional<AimPose> Aim(const Weapon& w, const std::filesystem::path& recipes) {
    const auto hands = ReadRecipe(recipes / "fp_hands.json");
    const auto gun = ReadRecipe(recipes / ("wp_" + w.key + ".json"));
    if (!hands || !gun) return std::nullopt;
    const auto bead = NodeAt(*gun, "sight_bead");
    const auto hand = NodeAt(*hands, "hand_R");
    const auto point = NodeAt(*hands, "weapon_point");
    std::vector<float> n;
    std::stringstream ss(w.handPose);
    for (std::string item; std::getline(ss, item, ',');)
        n.push_back(std::stof(item));
    if (!bead || !hand || !point || n.size() != 12) return std::nullopt;
    // The right hand is on its target; the weapon hangs from its weapon point.
    const glm::quat held = Euler(n[9], n[10], n[11]);
    const glm::vec3 grip = glm::vec3(n[6], n[7], n[8]) + held * (*point - *hand);
    const glm::quat level = glm::conjugate(held);
    const glm::vec3 b = level * (grip + held * *bead);
    const float ahead = w.sight == "Sniperscope" ? kScopeDistance : kFrameDistance;
    return AimPose{glm::vec3(-b.x, -b.y, ahead - b.z), level};
}

std::string Vec(const glm::vec3& v) {
    return "[" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + "]";
}

std::string AimCurves(const AimPose& a) {
    const std::string p = Vec(a.position);
    const std::string q = "[" + Num(a.rotation.x) + ", " + Num(a.rotation.y) + ", " +
                          Num(a.rotation.z) + ", " + Num(a.rotation.w) + "]";
    return "{\"path\": \"\", \"property\": \"localPosition\", \"keys\": [[0, " + p + "], [1, " + p +
           "]]},\n                {\"path\": \"\", \"property\": \"localQuaternion\", "
           "\"keys\": [[0, " +
           q + "], [1, " + q + "]]}";
}

// The hands' controller per weapon. The shooting clip is the weapon's own: one
// "DoShoting" and one "DoCameraJump" per loop, the loop lasting one shot, with a kick of
// the arms, at the weapon's shots a second (src/config/fire_rate.h). A weapon with a sight bead
// also has "Aim" and "AimShoot" (b_aim): the same, looking down the sight.
std::string FpsController(const Weapon& w, const std::optional<AimPose>& aim) {
    const float period = 1.0f / game::ShotsPerSecond(w.fireRate);
    const std::string hands = "Entities/Models/fp_hands#";
    std::string s = "{\n  \"clips\": [\"" + hands + "idle\", \"" + hands + "run\", \"" + hands +
                    "reload\", \"" + hands + "grenade\",\n";
    s += "    {\"name\": \"fire\", \"length\": " + Num(period) + ", \"loop\": true,\n";
    s += "     \"events\": [{\"time\": 0, \"function\": \"DoShoting\"}, {\"time\": 0, "
         "\"function\": \"DoCameraJump\"}],\n";
    s += "     \"curves\": [{\"path\": \"arm_root\", \"property\": \"localPosition\",\n"
         "                 \"keys\": [[0, [0, 0, 0]], [" +
         Num(period * 0.25f) + ", [0, 0.01, -0.04]], [" + Num(period) +
         ", [0, 0, 0]]]},\n"
         "                {\"path\": \"arm_root\", \"property\": \"localEulerAngles\",\n"
         "                 \"keys\": [[0, [0, 0, 0]], [" +
         Num(period * 0.25f) + ", [-4, 0, 0]], [" + Num(period) + ", [0, 0, 0]]]}]}";
    if (aim) {
        const std::string curves = AimCurves(*aim);
        s += ",\n    {\"name\": \"aim\", \"length\": 1, \"loop\": true,\n     \"curves\": [" +
             curves + "]},\n";
        s += "    {\"name\": \"aim_fire\", \"length\": " + Num(period) + ", \"loop\": true,\n";
        s += "     \"events\": [{\"time\": 0, \"function\": \"DoShoting\"}, {\"time\": 0, "
             "\"function\": \"DoCameraJump\"}],\n";
        s += "     \"curves\": [" + curves + ",\n";
        s += "                {\"path\": \"arm_root\", \"property\": \"localEulerAngles\",\n"
             "                 \"keys\": [[0, [0, 0, 0]], [" +
             Num(period * 0.25f) + ", [-2, 0, 0]], [" + Num(period) + ", [0, 0, 0]]]}]}";
    }
    s += "],\n";
    s += "  \"parameters\": [{\"name\": \"b_aim\", \"type\": \"bool\"}, {\"name\": \"b_shoting\", "
         "\"type\": \"bool\"},\n                 {\"name\": \"f_aim_jump\", \"type\": \"float\"}, "
         "{\"name\": \"b_run\", \"type\": \"bool\"},\n                 {\"name\": \"t_reload\", "
         "\"type\": \"trigger\"}, {\"name\": \"t_grenade\", \"type\": \"trigger\"}],\n";
    s += "  \"defaultState\": \"Idle\",\n  \"states\": [\n";
    // With a sight to look through, aiming raises it to the eye first.
    const std::string toAim =
        aim ? "      {\"to\": \"Aim\", \"conditions\": [{\"parameter\": \"b_aim\", \"mode\": "
              "\"if\"}], \"duration\": 0.15},\n"
            : "";
    s += "    {\"name\": \"Idle\", \"clip\": \"idle\", \"transitions\": [\n" + toAim +
         "      {\"to\": \"Shoot\", \"conditions\": [{\"parameter\": \"b_shoting\", \"mode\": "
         "\"if\"}], "
         "\"duration\": 0},\n"
         "      {\"to\": \"Run\", \"conditions\": [{\"parameter\": \"b_run\", \"mode\": \"if\"}], "
         "\"duration\": 0.2}]},\n";
    s += "    {\"name\": \"Shoot\", \"clip\": \"fire\", \"transitions\": [\n" +
         (aim ? "      {\"to\": \"AimShoot\", \"conditions\": [{\"parameter\": \"b_aim\", "
                "\"mode\": \"if\"}], \"duration\": 0.15},\n"
              : std::string()) +
         "      {\"to\": \"Idle\", \"conditions\": [{\"parameter\": \"b_shoting\", \"mode\": "
         "\"ifNot\"}], "
         "\"duration\": 0.1}]},\n";
    if (aim) {
        s += "    {\"name\": \"Aim\", \"clip\": \"aim\", \"transitions\": [\n"
             "      {\"to\": \"AimShoot\", \"conditions\": [{\"parameter\": \"b_shoting\", "
             "\"mode\": \"if\"}], \"duration\": 0},\n"
             "      {\"to\": \"Idle\", \"conditions\": [{\"parameter\": \"b_aim\", \"mode\": "
             "\"ifNot\"}], \"duration\": 0.15}]},\n";
        s += "    {\"name\": \"AimShoot\", \"clip\": \"aim_fire\", \"transitions\": [\n"
             "      {\"to\": \"Shoot\", \"conditions\": [{\"parameter\": \"b_aim\", \"mode\": "
             "\"ifNot\"}], \"duration\": 0.15},\n"
             "      {\"to\": \"Aim\", \"conditions\": [{\"parameter\": \"b_shoting\", \"mode\": "
             "\"ifNot\"}], \"duration\": 0.1}]},\n";
    }
    s += "    {\"name\": \"Run\", \"clip\": \"run\", \"transitions\": [\n"
         "      {\"to\": \"Idle\", \"conditions\": [{\"parameter\": \"b_run\", \"mode\": "
         "\"ifNot\"}], "
         "\"duration\": 0.2}]},\n";
    s += "    {\"name\": \"Reload\", \"clip\": \"reload\", \"transitions\": [\n"
         "      {\"to\": \"Idle\", \"hasExitTime\": true, \"exitTime\": 1, \"duration\": 0.1}]},\n";
    s += "    {\"name\": \"Grenade\", \"clip\": \"grenade\", \"transitions\": [\n"
         "      {\"to\": \"Idle\", \"hasExitTime\": true, \"exitTime\": 1, \"duration\": 0.1}]}\n";
    s += "  ],\n  \"anyState\": [\n"
         "    {\"to\": \"Reload\", \"conditions\": [{\"parameter\": \"t_reload\", \"mode\": "
         "\"if\"}], "
         "\"canTransitionToSelf\": false, \"duration\": 0.1},\n"
         "    {\"to\": \"Grenade\", \"conditions\": [{\"parameter\": \"t_grenade\", \"mode\": "
         "\"if\"}], "
         "\"canTransitionToSelf\": false, \"duration\": 0.1}]\n}\n";
    return s;
}

// Rows of the weapon table: the key, the fire-rate bar (7th) and the prefab (15th).
std::vector<Weapon> Weapons(const std::filesystem::path& table) {
    std::ifstream in(table);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::vector<Weapon> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("%-%", start);
        if (end == std::string::npos) end = text.size();
        const std::string row = text.substr(start, end - start);
        std::vector<std::string> f;
        for (size_t p = 0;;) {
            const size_t q = row.find("%^%", p);
            f.push_back(row.substr(p, q == std::string::npos ? std::string::npos : q - p));
            if (q == std::string::npos) break;
            p = q + 3;
        }
        if (f.size() > 14) {
            std::string key = f[0];
            while (!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' '))
                key.pop_back();
            while (!key.empty() &&
                   (key.front() == '\n' || key.front() == '\r' || key.front() == ' '))
                key.erase(key.begin());
            out.push_back({key, f[14], std::stof(f[6]), f.size() > 18 ? f[18] : "", f[4]});
        }
        start = end + 3;
    }
    return out;
}

// The first-person arms: the weapon hangs on the right hand's weapon point; each hand
// follows its constraint's object, which the weapon's hand pose places.
std::string FpsHand() {
    const std::string l = "arm_root/upper_arm_L", r = "arm_root/upper_arm_R";
    auto arm = [](const std::string& name, const std::string& upper, const std::string& lower,
                  const std::string& hand) {
        return "  {\n   \"name\": \"" + name +
               "\",\n   \"components\": [\n    {\n     \"type\": \"TwoBoneIKConstraint\",\n"
               "     \"root\": \"" +
               upper + "\",\n     \"mid\": \"" + upper + "/" + lower + "\",\n     \"tip\": \"" +
               upper + "/" + lower + "/" + hand + "\",\n     \"weight\": 0\n    }\n   ]\n  }";
    };
    const std::string layer = std::to_string(kFirstPersonLayer);
    return "{\n \"model\": \"Entities/Models/fp_hands\",\n \"name\": \"FpsHand\",\n \"layer\": " +
           layer +
           ",\n \"components\": [\n  {\n   \"type\": \"Animator\"\n  },\n  {\n"
           "   \"type\": \"UGUIAnimationEvent\"\n  },\n  {\n   \"type\": \"WeaponController\",\n"
           "   \"b_Player\": true,\n   \"b_Fps\": true\n  }\n ],\n \"nodes\": {\n  \"" +
           r + "/lower_arm_R/hand_R/weapon_point\": {\n   \"layer\": " + layer +
           "\n  }\n },\n \"children\": [\n" + arm("arm_left", l, "lower_arm_L", "hand_L") + ",\n" +
           arm("arm_right", r, "lower_arm_R", "hand_R") + "\n ]\n}\n";
}

// A flash at the muzzle: two short-lived sprites when the effect comes out of the pool.
std::string MuzzleFlash(const std::string& name, float size) {
    return "{\n \"name\": \"fx_muzzle_" + name +
           "\",\n \"components\": [\n  {\n   \"type\": \"ParticleSystem\",\n"
           "   \"duration\": 0.05,\n   \"looping\": false,\n   \"playOnAwake\": true,\n"
           "   \"startLifetime\": {\"min\": 0.04, \"max\": 0.06, \"random\": true},\n"
           "   \"startSpeed\": {\"min\": 0, \"max\": 0, \"random\": true},\n"
           "   \"startSize\": {\"min\": " +
           Num(size * 0.8f) + ", \"max\": " + Num(size) +
           ", \"random\": true},\n"
           "   \"startColor\": {\"min\": [1, 0.8, 0.4, 1], \"max\": [1, 0.95, 0.7, 1], \"random\": "
           "true},\n"
           "   \"startRotation\": {\"min\": 0, \"max\": 360, \"random\": true},\n"
           "   \"rateOverTime\": 60,\n   \"maxParticles\": 2,\n   \"simulationSpace\": 0,\n"
           "   \"materials\": [\"Effect/Materials/Spark\"]\n  }\n ]\n}\n";
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc > 1 && std::string(argv[1]) == "--check";
    const std::filesystem::path root(RAILSHOT_SOURCE_ASSETS);
    std::vector<File> files = Files();
    for (const Weapon& w : Weapons(root / "WeaponTemplate.txt")) {
        files.push_back({"Entities/Animation/Fps/fps_" + w.key,
                         FpsController(w, Aim(w, RAILSHOT_SOURCE_RECIPES))});
        files.push_back({"Entities/Prefabs/Weapon/" + w.prefab,
                         "{\n \"model\": \"Entities/Models/wp_" + w.key + "\",\n \"name\": \"" +
                             w.prefab +
                             "\",\n \"components\": [\n  {\n   \"type\": \"Rigidbody\",\n"
                             "   \"mass\": 3,\n   \"isKinematic\": true,\n   "
                             "\"maxAngularVelocity\": 120\n  },\n  {\n"
                             "   \"type\": \"BoxCollider\",\n   \"size\": [0.08, 0.2, 0.5],\n"
                             "   \"center\": [0, 0, 0.15]\n  }\n ]\n}\n"});
    }
    files.push_back({"Entities/Prefabs/Weapon/FpsHand", FpsHand()});
    for (const auto& [name, size] : std::vector<std::pair<std::string, float>>{
             {"pistol", 0.25f}, {"rifle", 0.35f}, {"shotgun", 0.5f}, {"launcher", 0.6f}})
        files.push_back({"Effect/Prefabs/fx_muzzle_" + name, MuzzleFlash(name, size)});
    int stale = 0;
    for (const File& f : files) {
        const std::filesystem::path file = root / (f.path + ".json");
        if (check) {
            std::ifstream in(file);
            std::stringstream s;
            s << in.rdbuf();
            if (!in || s.str() != f.text) {
                std::cout << file.string() << " differs from what weapongen writes\n";
                ++stale;
            }
            continue;
        }
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << f.text;
        std::cout << "wrote " << file.string() << "\n";
    }
    return stale ? 1 : 0;
}
