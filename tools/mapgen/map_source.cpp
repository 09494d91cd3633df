/*
 * Turns the text of a map source into a MapSource, one statement at a time. The last entry of
 * map.nodes is the stop being filled: 'node' appends one, and the path, shot, enemy, cover and
 * prop statements after it add to that entry, so their order in the text matters. Problems go to
 * the caller's error list, and what concerns the whole map is checked after the last statement.
 */
#include "tools/mapgen/map_source.h"

#include <map>

#include "tools/mapgen/script_text.h"

namespace mapgen {
namespace {

// The numbers here and in the two tables below go into the prefab as the EnemyController's
// en_MoveType, en_ShotType and en_CreateType. The map writer also tests entry 1 and 2 to add
// aircraft and ropes.
const std::map<std::string, int> kMoves = {{"none", 0},
                                           {"combat", 1},
                                           {"standby", 2},
                                           {"standby_occupation", 3},
                                           {"patrol", 4},
                                           {"occupation", 5},
                                           {"patrol_occupation_combat", 6}};
const std::map<std::string, int> kShots = {{"hunker", 0}, {"idle", 1}};
const std::map<std::string, int> kEntries = {
    {"none", 0}, {"parachute", 1}, {"linedown", 2}, {"effect", 3}};

}  // namespace

MapSource ParseMapSource(const std::string& text, const std::string& file,
                         std::vector<std::string>& errors) {
    MapSource map;
    ForEachStatement(text, file, errors, [&](const Statement& st) {
        const std::vector<std::string>& w = st.w;
        const std::string& op = st.op();
        auto fail = [&](const std::string& why) { st.Fail(why); };
        std::vector<float> nums;
        auto numbers = [&](size_t from, size_t count) { return st.Numbers(from, count, nums); };
        if (op == "map" && w.size() == 2) {
            map.name = w[1];
        } else if (op == "theme" && w.size() == 2) {
            map.theme = w[1];
        } else if (op == "seed" && numbers(1, 1)) {
            // The seed passes through a float, so whole numbers are exact only up to 16777216.
            map.seed = static_cast<unsigned>(nums[0]);
        } else if (op == "node") {
            map.nodes.emplace_back();
        } else if (map.nodes.empty() && (op == "path" || op == "shot" || op == "enemy" ||
                                         op == "cover" || op == "prop")) {
            // Tested before the branches below because they call nodes.back(), which is undefined
            // on an empty vector.
            fail("'" + op + "' before the first 'node'");
        } else if (op == "path") {
            // The word count includes 'path' itself: 'path 0 5 2 9' has 5 words, so 4 numbers and
            // two points. A bare 'path' has an even 0 numbers, hence the second test.
            if ((w.size() - 1) % 2 != 0 || w.size() < 3) {
                fail("'path' needs x z pairs");
            } else if (numbers(1, w.size() - 1)) {
                map.nodes.back().path = nums;
            }
        } else if (op == "shot" && numbers(1, 3)) {
            Node& n = map.nodes.back();
            n.shotX = nums[0];
            n.shotZ = nums[1];
            n.shotYaw = nums[2];
        } else if (op == "enemy" && numbers(1, 2)) {
            Enemy e;
            e.x = nums[0];
            e.z = nums[1];
            // Settings apply from left to right, so a later one wins over an earlier one.
            for (size_t i = 3; i < w.size(); ++i) {
                const std::string& word = w[i];
                const size_t eq = word.find('=');
                const std::string key = word.substr(0, eq);
                // Without '=' the key is the whole word; eq + 1 would wrap to 0 and make the value
                // the whole word too.
                const std::string value = eq == std::string::npos ? "" : word.substr(eq + 1);
                float f = 0;
                if (key == "boss" && eq == std::string::npos) {
                    e.boss = true;
                } else if (key == "move" && kMoves.count(value)) {
                    e.move = kMoves.at(value);
                } else if (key == "shot" && kShots.count(value)) {
                    e.shot = kShots.at(value);
                } else if (key == "entry" && kEntries.count(value)) {
                    e.entry = kEntries.at(value);
                } else if (key == "delay" && ToFloat(value, f) && f >= 0) {
                    e.delay = f;
                } else if (key == "kind" &&
                           (value == "rifle" || value == "thrower" || value == "pilot")) {
                    e.kind = value;
                } else if (key == "arm" && value == "air") {
                    // This also sets kind, move and track width, so 'track=12,0' must follow
                    // 'arm=air' to replace the 8.
                    e.air = true;
                    e.kind = "pilot";
                    e.move = 0;
                    e.trackX = 8;
                } else if (key == "y" && ToFloat(value, f)) {
                    e.y = f;
                } else if (key == "skin" && !value.empty()) {
                    e.skin = value;
                } else if (const size_t comma = value.find(',');
                           key == "track" && comma != std::string::npos &&
                           ToFloat(value.substr(0, comma), e.trackX) &&
                           ToFloat(value.substr(comma + 1), e.trackZ)) {
                } else {
                    // The track branch above is empty because its condition has already stored
                    // both numbers in e.
                    fail("enemy: bad setting '" + word + "'");
                }
            }
            map.nodes.back().enemies.push_back(e);
        } else if ((op == "cover" || op == "prop") && w.size() == 5 && numbers(2, 3)) {
            // The model is word 1, so the numbers start at word 2: 'cover prop_crate 3 5 90' gives
            // x 3, z 5, yaw 90.
            map.nodes.back().pieces.push_back({w[1], nums[0], nums[1], nums[2], op == "cover"});
        } else if (op != "seed" && op != "enemy" && op != "shot" && op != "cover" && op != "prop") {
            // The words excluded here are known ones that failed their own branch's test, so they
            // aren't called unknown.
            fail("unknown statement '" + op + "'");
        }
    });
    if (map.name.empty()) errors.push_back(file + ": no 'map' name");
    if (map.nodes.empty()) errors.push_back(file + ": no 'node'");
    return map;
}

}  // namespace mapgen
