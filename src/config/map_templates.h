#pragma once
// Level maps: ground levels, air levels and award-mode levels.
#include <string>

#include "src/config/config_record.h"

namespace game {

// Ground level of a chapter; the level controller picks rows by LevelIndex.
struct MapTemplate : ConfigRecord<MapTemplate> {
    static constexpr std::string_view kTableName = "MapTemplate";
    int32_t LevelIndex = 0;   // chapter that plays this map, from 1
    std::string LevelPrefab;  // pooled map object

    template <class Self, class V>
    static void Fields(Self& r, V&& v) {
        v("LevelIndex", r.LevelIndex);
        v("LevelPrefab", r.LevelPrefab);
    }
};

// Air level, used when the scene's map type is Air.
struct MapAirTemplate : ConfigRecord<MapAirTemplate> {
    static constexpr std::string_view kTableName = "MapAirTemplate";
    int32_t LevelIndex = 0;
    std::string LevelPrefab;

    template <class Self, class V>
    static void Fields(Self& r, V&& v) {
        v("LevelIndex", r.LevelIndex);
        v("LevelPrefab", r.LevelPrefab);
    }
};

struct MapAwardTemplate : ConfigRecord<MapAwardTemplate> {
    static constexpr std::string_view kTableName = "MapAwardTemplate";
    std::string LevelPrefab;
    float Time = 0;   // playing time in seconds, typically 30
    float Speed = 0;  // cart speed along the track, path units per second

    template <class Self, class V>
    static void Fields(Self& r, V&& v) {
        v("LevelPrefab", r.LevelPrefab);
        v("Time", r.Time);
        v("Speed", r.Speed);
    }
};

}  // namespace game
