#pragma once
// Bonus-round maps: a track through a place full of targets. Source (one statement a
// line, '#' starts a comment), in assets-src/maps/NAME.award:
//   award NAME                       the prefab's name (Map_Award_01)
//   seed N                           varies the scenery
//   track X Z [X Z ...]              the cart's route on the ground, in order
//   target KIND X Z [y=H] [hp=N] [score=N] [back=S]
//                                    one target facing the track; KIND bottle|can|crate|
//                                    balloon|sign; y lifts it (balloons float)
//   shelf KIND X Z COUNT             a plank on posts along the track holding COUNT
//                                    targets of KIND side by side
// The writer makes the map prefab (track "Path", the props with their hit behaviour and
// the scenery), the award materials and effects, and a preview scene from the start.
#include <string>
#include <vector>

#include "tools/mapgen/map_writer.h"

namespace mapgen {

struct AwardTarget {
    std::string kind;
    float x = 0, y = 0, z = 0;
    int hp = 0, score = 0;  // 0: the kind's own
    float back = 0;         // seconds to come back; 0: the kind's own
};

struct AwardShelf {
    std::string kind;
    float x = 0, z = 0;
    int count = 1;
};

struct AwardSource {
    std::string name;
    unsigned seed = 1;
    std::vector<float> track;  // x, z pairs
    std::vector<AwardTarget> targets;
    std::vector<AwardShelf> shelves;
};

// Errors name the file and the line; a bad statement is skipped.
AwardSource ParseAwardSource(const std::string& text, const std::string& file,
                             std::vector<std::string>& errors);
// Every file of the map; checks that leave the map unplayable are errors.
void WriteAwardMap(const AwardSource& map, Files& out, std::vector<std::string>& errors);

}  // namespace mapgen
