#pragma once
// The player's progress: chapter, login-day count, first-start grant, the configuration
// lists the screens walk, task counters, and an experience system no screen uses yet.
// Values are read from and written to the preference store when used; only the lists,
// the login count and the experience state are kept. Inst() runs the start-up once per
// engine run (the first scene controller touches it).
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "src/config/config_enums.h"
#include "src/config/exp_template.h"
#include "src/config/map_templates.h"
#include "src/config/skin_template.h"
#include "src/config/task_template.h"
#include "src/config/unread_templates.h"
#include "src/config/weapon_template.h"

namespace game {

// Per-map play record, kept for other features.
struct MapDataCollect {
    int Garde = 0;
    float DrawLength = 0;
    int PlayCount = 0;
    int Pass = 0;
    int ThreeStarPass = 0;
    // "Pass;ThreeStarPass", each at least 0.
    std::string GetV6() const;
};

struct UnclockData {
    UnclockData() = default;
    UnclockData(int type, std::string icon, std::string key)
        : UnclockType(type), UnclockKey(std::move(key)), UnclockIcon(std::move(icon)) {}
    int UnclockType = -1;
    std::string UnclockKey;
    std::string UnclockIcon;
};

class GameArchives {
  public:
    // .NET-style ticks: 100 ns.
    using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;

    static GameArchives& Inst();
    static bool isInit();
    void Init();

    // The current chapter (level number), from 1.
    static int ChapterIndex();
    // +1 and flush; the win screen calls it once per won level.
    static void AddChapterIndex();
    static int LevelIndex();
    static void AddLevelIndex();
    // Login days counted at start-up.
    static int LoginTimes();
    static void AddTaskCondition(UnlockCondition type, int count);
    static bool HaveNewWeapon();

    // Every row of the table in text order, taken on first use and kept.
    static const std::vector<MapTemplate::Ptr>& MapTemp();
    static const std::vector<MapAirTemplate::Ptr>& MapAirTemp();
    static const std::vector<MapAwardTemplate::Ptr>& MapAwardTemp();
    static const std::vector<WeaponTemplate::Ptr>& WeaponTemp();
    static const std::vector<SkinTemplate::Ptr>& SkinTemp();
    static const std::vector<TaskTemplate::Ptr>& TaskTemp();
    static const std::vector<PendantTemplate::Ptr>& PendantTemp();
    static const std::vector<SignInTemplate::Ptr>& SignInTemp();
    static const std::vector<ExpTemplate::Ptr>& lis_ExpTemplate();

    // Experience (no screen calls these). An empty ExpTemplate table is logged and read as
    // no level.
    static int& PlayerExp();
    static ExpTemplate::Ptr& PlayerExpTemp();
    static ExpTemplate::Ptr GetExpTemp();
    // Adds experience (capped at the top level's MaxExp); answers the levels passed.
    static int AddExp(int exp);
    // Progress within the current level, 0..1; the top level always reads full.
    static float GetExpProgress();
    static void SetUpLevelExpTemp(std::string_view key);
    static ExpTemplate::Ptr GetUpLevelExpTemp();
    // "type,value,..." pairs: 1 lock level, 2 award level (both reported), 4 gold level.
    static void UnclockObjectives(std::string_view icon, std::string_view data);
    static void UpdateUnclock();

    // Keeps the shorter completion time; true when it is a new best.
    static bool SetPlayerGameNewTime(TimeSpan time);
    static TimeSpan& PlayerFastestTime();

    static std::map<int, std::map<std::string, MapDataCollect>>& Dic_MapDataCollect();
    static float FinishNativeAdTime;
    static double s_start_game_time;  // local seconds of class start
    static double s_end_game_time;

  private:
    void Login();
    static void ApplyUnlockPairs(std::string_view data, bool report);
    static void GrantDefaultWeapon();
};

}  // namespace game
