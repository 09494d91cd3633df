/*
 * Works out the gold for winning each chapter from the enemies placed in its map. WinGoldByChapter
 * goes through the rows of both map tables and has CountMapEnemies read each map's JSON, where a
 * Counter walks the objects and the prefabs nested in them. Enemies and bosses are then multiplied
 * by their gold per kill. A map that cannot be read is skipped, and a chapter left without a
 * figure gets the mean of the maps that were read.
 */
#include "src/bot/chapter_gold.h"

#include <cmath>
#include <map>

#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "src/config/game_setting.h"
#include "src/config/map_templates.h"

namespace game {
namespace {

using Json = nlohmann::json;

constexpr const char* kMapFolder = "Entities/Prefabs/map/";
// Nested prefabs deeper than this are a loop, not content.
constexpr int kMaxNesting = 16;

class Counter {
  public:
    // The object `j` and everything below it, nested prefabs included.
    void Walk(const Json& j, int depth, MapEnemies& out) {
        // Depth grows only on entering a nested prefab, not with children, so plain hierarchies
        // may go deeper than the limit while a prefab that nests itself still ends.
        if (!j.is_object() || depth > kMaxNesting) return;
        // The walk stops at an enemy, so nothing below it is counted as another one. Bosses are
        // included in `enemies`.
        if (IsEnemy(j)) {
            ++out.enemies;
            if (HasBossFlag(j, depth)) ++out.bosses;
            return;
        }
        if (const Json* nested = Nested(j)) Walk(*nested, depth + 1, out);
        if (auto it = j.find("children"); it != j.end() && it->is_array())
            for (const Json& child : *it)
                Walk(child, depth, out);
    }

  private:
    static bool IsEnemy(const Json& j) {
        auto it = j.find("components");
        if (it == j.end() || !it->is_array()) return false;
        for (const Json& c : *it)
            if (c.is_object() && c.value("type", "") == "EnemyController") return true;
        return false;
    }

    // The prefab file an object nests, read once; none when it nests none or it is bad.
    const Json* Nested(const Json& j) {
        auto it = j.find("prefab");
        if (it == j.end() || !it->is_string()) return nullptr;
        const std::string path = it->get<std::string>();
        // The slot is made before the file is read, so a missing or bad file leaves it empty and
        // is not tried again. Map entries keep their address as others are added, so the returned
        // pointer survives deeper calls that load more files.
        auto [slot, fresh] = files_.try_emplace(path);
        if (fresh)
            if (auto file = engine::Resources::Resolve(path, {".json"}))
                slot->second = engine::ReadJsonFile(*file);
        return slot->second ? &*slot->second : nullptr;
    }

    // A boss: its own fields, an override, or a nested prefab says so.
    bool HasBossFlag(const Json& j, int depth) {
        if (depth > kMaxNesting) return false;
        if (j.is_object()) {
            if (auto it = j.find("b_IsBoss"); it != j.end() && it->is_boolean() && it->get<bool>())
                return true;
            if (const Json* nested = Nested(j); nested && HasBossFlag(*nested, depth + 1))
                return true;
            // Searches every field at any level, since an override may hold the flag deep inside.
            // "prefab" is skipped because Nested has already followed it. A flag that is false
            // does not end the search.
            for (const auto& [key, value] : j.items())
                if (key != "prefab" && HasBossFlag(value, depth)) return true;
        } else if (j.is_array()) {
            for (const Json& value : j)
                if (HasBossFlag(value, depth)) return true;
        }
        return false;
    }

    std::map<std::string, std::optional<Json>> files_;
};

}  // namespace

std::optional<MapEnemies> CountMapEnemies(const std::string& name) {
    const std::string path = kMapFolder + name;
    const auto file = engine::Resources::Resolve(path, {".json"});
    if (!file) {
        engine::Log::Error("balance: no map prefab {}.json under {}", path,
                           engine::Resources::Root().string());
        return std::nullopt;
    }
    const auto json = engine::ReadJsonFile(*file);
    if (!json) return std::nullopt;
    MapEnemies out;
    Counter().Walk(*json, 0, out);
    return out;
}

std::vector<int> WinGoldByChapter(int chapters) {
    const GameSetting& setting = GameSetting::Instance();
    // Bosses are taken out of the total first: 12 enemies with 2 bosses pay 10 ordinary kills and
    // 2 boss kills.
    const auto gold = [&](const MapEnemies& m) {
        return (m.enemies - m.bosses) * setting.i_KillCharacterPopupGold +
               m.bosses * setting.i_KillBossPopupGold;
    };
    // Chapter -> gold, the last row of a chapter winning, as the level picks it.
    std::map<int, int> byChapter;
    double sum = 0;
    int maps = 0;
    // Each map read counts towards the mean, even when a later row replaces its chapter's gold:
    // rows of 100 and 300 for one chapter leave it 300 and the mean 200.
    const auto take = [&](int chapter, const std::string& prefab) {
        const auto m = CountMapEnemies(prefab);
        if (!m) return;
        byChapter[chapter] = gold(*m);
        sum += gold(*m);
        ++maps;
    };
    for (const auto& row : MapTemplate::Lis())
        take(row->LevelIndex, row->LevelPrefab);
    // Read second, so a row here replaces one from the first table for the same chapter.
    for (const auto& row : MapAirTemplate::Lis())
        take(row->LevelIndex, row->LevelPrefab);
    // Rounded to whole gold, and 0 when no map could be read.
    const int mean = maps > 0 ? static_cast<int>(std::lround(sum / maps)) : 0;
    std::vector<int> out;
    // Chapters count from 1, so the gold of chapter c is at index c - 1.
    for (int c = 1; c <= chapters; ++c) {
        auto it = byChapter.find(c);
        out.push_back(it != byChapter.end() ? it->second : mean);
    }
    return out;
}

}  // namespace game
