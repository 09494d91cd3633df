#pragma once
// The compact map source: one statement a line, '#' starts a comment.
//   map NAME                      the prefab's name (Map_Land_01)
//   theme field|desert|snow|air   the scenery and palette
//   seed N                        varies the scenery between maps of one theme
//   node                          starts the next stop
//   path X Z [X Z ...]            the run to this stop from the previous one (ground points)
//   shot X Z YAW                  where the player stands and faces (degrees)
//   enemy X Z [key=value ...]     move=none|combat|standby|standby_occupation|patrol|
//                                 occupation|patrol_occupation_combat, shot=hunker|idle,
//                                 entry=none|parachute|linedown|effect, delay=S,
//                                 kind=rifle|thrower|pilot, boss (the boss's prefab),
//                                 arm=air (a pilot in a helicopter flying across, at
//                                 y=HEIGHT, along track=WIDTH,0),
//                                 skin=KEY, track=DX,DZ (the walk from X Z)
//   cover MODEL X Z YAW           a shelter piece (prop_sandbags, prop_crate, ...): the
//                                 shelter prefab of that name when there is one
//   prop MODEL X Z YAW            scenery that is not cover
#include <string>
#include <vector>

namespace mapgen {

struct Enemy {
    float x = 0, y = 0, z = 0;
    int move = 2, shot = 0, entry = 0;
    bool air = false;
    float delay = 0;
    bool boss = false;
    std::string kind = "rifle";
    std::string skin;
    float trackX = 0.01f, trackZ = 0;
};

struct Piece {
    std::string model;
    float x = 0, z = 0, yaw = 0;
    bool cover = true;
};

struct Node {
    std::vector<float> path;  // x, z pairs
    float shotX = 0, shotZ = 0, shotYaw = 0;
    std::vector<Enemy> enemies;
    std::vector<Piece> pieces;
};

struct MapSource {
    std::string name;
    std::string theme = "field";
    unsigned seed = 1;
    std::vector<Node> nodes;
};

// Errors name the file and the line; a bad statement is skipped.
MapSource ParseMapSource(const std::string& text, const std::string& file,
                         std::vector<std::string>& errors);

}  // namespace mapgen
