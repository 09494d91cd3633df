/*
 * Keeps the player's progress for one engine run and writes it to the preferences. The first Inst
 * call creates the archive and runs Init, which handles the login and then settles win rewards.
 * Chapter and level are read from the preferences on each call, whereas login count, experience,
 * fastest time and the table lists sit in one shared ArchiveState. Experience flows from AddExp
 * through the level rows to ApplyUnlockPairs, which stores the unlock levels.
 */
#include "src/archive/game_archives.h"

#include <charconv>
#include <optional>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/wall_clock.h"
#include "engine/store/preferences.h"
#include "src/archive/currency_manager.h"
#include "src/archive/goods_manager.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/archive/win_reward.h"
#include "src/config/game_setting.h"
#include "src/platform/analytics_manager.h"

namespace game {
namespace {

using P = PlayerPrefsManager;

// Everything that has to start afresh with an engine run belongs here, because the reset replaces
// the whole struct by a new one.
struct ArchiveState {
    std::unique_ptr<GameArchives> archive;
    bool isInit = false;
    int loginTimes = 0;
    int playerExp = 0;
    ExpTemplate::Ptr playerExpTemp;
    GameArchives::TimeSpan fastest{0};
    std::map<int, std::map<std::string, MapDataCollect>> mapData;
    std::vector<MapTemplate::Ptr> maps;
    std::vector<MapAirTemplate::Ptr> airMaps;
    std::vector<MapAwardTemplate::Ptr> awardMaps;
    std::vector<WeaponTemplate::Ptr> weapons;
    std::vector<SkinTemplate::Ptr> skins;
    std::vector<TaskTemplate::Ptr> tasks;
    std::vector<PendantTemplate::Ptr> pendants;
    std::vector<SignInTemplate::Ptr> signIns;
    std::vector<ExpTemplate::Ptr> exps;
    // Separate flags rather than a test for an empty list, so a table without rows is not fetched
    // again on each call.
    bool mapsTaken = false, airTaken = false, awardTaken = false, weaponsTaken = false,
         skinsTaken = false, tasksTaken = false, pendantsTaken = false, signInsTaken = false,
         expsTaken = false;
};

// Recursive, because Inst holds it during Init, and code reached from there on the same thread may
// call Inst again.
std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
}

ArchiveState& State() {
    static ArchiveState state;
    // A new engine run is a new start of the game.
    [[maybe_unused]] static const bool registered = [] {
        engine::EngineStatics::OnReset([] {
            std::lock_guard hold(Lock());
            // This destroys the archive and empties the lists, so a reference from Inst or a row
            // taken by reference from a list does not survive a reset.
            state = ArchiveState{};
        });
        return true;
    }();
    return state;
}

// Copies the table's list on the first call and returns that copy afterwards; later changes to the
// table's own list do not show until the next run.
template <class T>
const std::vector<typename T::Ptr>& Taken(std::vector<typename T::Ptr>& list, bool& taken) {
    if (!taken) {
        list = T::Lis();
        taken = true;
    }
    return list;
}

// The whole text must be a number that fits an int: "12" passes, while "12a", " 12" and the empty
// text fail.
bool ParseInt(std::string_view text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

float GameArchives::FinishNativeAdTime = -99999;
double GameArchives::s_start_game_time = engine::WallClock::LocalSeconds();
// Has to stay below s_start_game_time: statics of one source file are initialised in order, and
// this one copies the other.
double GameArchives::s_end_game_time = GameArchives::s_start_game_time;

// Negative counts are written as 0, so Pass 3 with ThreeStarPass -1 gives "3;0".
std::string MapDataCollect::GetV6() const {
    return std::to_string(std::max(Pass, 0)) + ";" + std::to_string(std::max(ThreeStarPass, 0));
}

GameArchives& GameArchives::Inst() {
    std::lock_guard hold(Lock());
    auto& s = State();
    // The pointer is set before Init runs, so a nested Inst call gets this archive instead of
    // creating a second one.
    if (!s.archive) {
        s.archive = std::make_unique<GameArchives>();
        s.archive->Init();
    }
    return *s.archive;
}

bool GameArchives::isInit() {
    return State().isInit;
}

void GameArchives::Init() {
    if (State().isInit) return;
    // Set before the work starts, so a nested call to Init returns at once.
    State().isInit = true;
    Login();
    WinReward::SettleAtStart();
}

void GameArchives::GrantDefaultWeapon() {
    const std::string& weapon = GameSetting::Instance().DefaultWeaponKey;
    GoodsManager::AddGoods(GoodsType::Weapon, weapon, "null");
    GoodsManager::UseGoods(GoodsType::Weapon, weapon);
}

void GameArchives::Login() {
    auto& s = State();
    // The first-start grant and the login count that marks it done go in together, so a
    // kill in between cannot grant twice.
    std::optional<engine::Preferences::Group> group(std::in_place);
    s.loginTimes = P::GetInt(PrefsKeys::kLoginTimes, 0);

    // The count is still 0 only before the first counted login. The day check below then raises it
    // to 1, since no date is stored yet, and that closes this branch for later starts.
    if (s.loginTimes == 0) {
        CurrencyManager::GetCurrency(CurrencyType::Gold);
        CurrencyManager::Add(CurrencyType::Gold, 60, "init");
        P::SetInt(PrefsKeys::kChapterIndex, 1);
        P::SetInt(PrefsKeys::kLevelIndex, 1);
        GrantDefaultWeapon();
    }

    // Runs at every start, not only the first, so a skin row added to the table later also reaches
    // players who already have an archive.
    for (const auto& skin : SkinTemp())
        if (skin->TipsChapter < 1)
            GoodsManager::AddGoods(GoodsType::SkinDropOut, skin->key, "null");

    const engine::LocalDate d = engine::WallClock::Today();
    // The parts are not padded, as in 2024-3-7, which is enough because the text is only compared
    // for equality. Several starts on one day count once, and a clock set back to another day
    // counts as a new login.
    const std::string today = engine::Format("{}-{}-{}", d.year, d.month, d.day);
    if (today != P::GetString(PrefsKeys::kLastLoginDate, "")) {
        ++s.loginTimes;
        P::SetInt(PrefsKeys::kLoginTimes, s.loginTimes);
        P::SetString(PrefsKeys::kLastLoginDate, today);
        AnalyticsManager::Send("LoginTimes", "GameScene",
                               AnalyticsParams{{"data", std::to_string(s.loginTimes)}}, true);
    }
    // Ends the group here; the weapon check below is not part of it.
    group.reset();

    const std::string& fallback = GameSetting::Instance().DefaultWeaponKey;
    const std::string inUse = GoodsManager::GetUseGoods(GoodsType::Weapon, fallback);
    // The default itself missing from the table is the table's error, told where it loads;
    // selecting it again would only add another one every start.
    if (!WeaponTemplate::Tem(inUse) && inUse != fallback) {
        engine::Log::Warning("the weapon in use \"{}\" is in no weapon row; selecting {}", inUse,
                             fallback);
        GrantDefaultWeapon();
    }
    // Flushes whatever this login wrote, including a weapon selected again just above.
    P::Save();
}

int GameArchives::ChapterIndex() {
    return P::GetInt(PrefsKeys::kChapterIndex, 1);
}

void GameArchives::AddChapterIndex() {
    P::SetInt(PrefsKeys::kChapterIndex, ChapterIndex() + 1);
    P::Save();
}

int GameArchives::LevelIndex() {
    return P::GetInt(PrefsKeys::kLevelIndex, 1);
}

void GameArchives::AddLevelIndex() {
    P::SetInt(PrefsKeys::kLevelIndex, LevelIndex() + 1);
    P::Save();
}

int GameArchives::LoginTimes() {
    return State().loginTimes;
}

// Task progress is kept as a goods count under the condition's name, so renaming a condition would
// start its progress from nothing.
void GameArchives::AddTaskCondition(UnlockCondition type, int count) {
    GoodsManager::AddGoodsCount(GoodsType::UnlockCondition, EnumName(type), count, "task");
}

bool GameArchives::HaveNewWeapon() {
    return P::GetInt(PrefsKeys::kHaveNewWeapon, 0) == 1;
}

const std::vector<MapTemplate::Ptr>& GameArchives::MapTemp() {
    return Taken<MapTemplate>(State().maps, State().mapsTaken);
}
const std::vector<MapAirTemplate::Ptr>& GameArchives::MapAirTemp() {
    return Taken<MapAirTemplate>(State().airMaps, State().airTaken);
}
const std::vector<MapAwardTemplate::Ptr>& GameArchives::MapAwardTemp() {
    return Taken<MapAwardTemplate>(State().awardMaps, State().awardTaken);
}
const std::vector<WeaponTemplate::Ptr>& GameArchives::WeaponTemp() {
    return Taken<WeaponTemplate>(State().weapons, State().weaponsTaken);
}
const std::vector<SkinTemplate::Ptr>& GameArchives::SkinTemp() {
    return Taken<SkinTemplate>(State().skins, State().skinsTaken);
}
const std::vector<TaskTemplate::Ptr>& GameArchives::TaskTemp() {
    return Taken<TaskTemplate>(State().tasks, State().tasksTaken);
}
const std::vector<PendantTemplate::Ptr>& GameArchives::PendantTemp() {
    return Taken<PendantTemplate>(State().pendants, State().pendantsTaken);
}
const std::vector<SignInTemplate::Ptr>& GameArchives::SignInTemp() {
    return Taken<SignInTemplate>(State().signIns, State().signInsTaken);
}
const std::vector<ExpTemplate::Ptr>& GameArchives::lis_ExpTemplate() {
    return Taken<ExpTemplate>(State().exps, State().expsTaken);
}

int& GameArchives::PlayerExp() {
    return State().playerExp;
}
ExpTemplate::Ptr& GameArchives::PlayerExpTemp() {
    return State().playerExpTemp;
}

ExpTemplate::Ptr GameArchives::GetExpTemp() {
    const auto& rows = lis_ExpTemplate();
    if (rows.empty()) {
        engine::Log::Error("ExpTemplate has no rows; there is no experience level");
        return nullptr;
    }
    // MaxExp is exclusive and the rows must be in rising order. With limits 100 and 250, 99
    // experience gives the first row and 100 the second; from 250 on, the last row is returned.
    for (const auto& row : rows)
        if (PlayerExp() < row->MaxExp) return row;
    return rows.back();
}

int GameArchives::AddExp(int exp) {
    const auto& rows = lis_ExpTemplate();
    if (rows.empty()) {
        engine::Log::Error("ExpTemplate has no rows; experience is not added");
        return 0;
    }
    // The sum is made in 64 bits and capped at the last row's MaxExp, so experience gained beyond
    // the table is dropped.
    PlayerExp() = std::min<int64_t>(static_cast<int64_t>(PlayerExp()) + exp, rows.back()->MaxExp);
    P::SetInt(PrefsKeys::kPlayerExp, PlayerExp());
    P::Save();
    const ExpTemplate::Ptr now = GetExpTemp();
    const ExpTemplate::Ptr before = PlayerExpTemp();
    // Without a remembered earlier row there is nothing to compare with, so no level-up is
    // reported and PlayerExpTemp stays empty.
    if (!before || before->key == now->key) return 0;
    int passed = 0;
    for (const auto& row : rows) {
        // Takes the levels above the old one up to and including the new one: going from 2 to 4
        // handles rows 3 and 4 and answers 2.
        if (row->Level <= before->Level || row->Level > now->Level) continue;
        // Each passed row overwrites the key, so after a jump over several levels only the last
        // one is remembered.
        SetUpLevelExpTemp(row->key);
        ++passed;
        if (!row->GiftIcon.empty()) UnclockObjectives(row->GiftIcon, row->UnclockGift);
    }
    PlayerExpTemp() = now;
    return passed;
}

float GameArchives::GetExpProgress() {
    const auto& rows = lis_ExpTemplate();
    float x = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const float top = static_cast<float>(rows[i]->MaxExp);
        // The share of the current level that is done: with limits 100 and 250, 175 experience
        // gives 75 / 150 = 0.5. The test on top avoids dividing by zero when two rows have the
        // same limit.
        if (PlayerExp() < rows[i]->MaxExp) return top > x ? (PlayerExp() - x) / (top - x) : 0;
        x = top;
        // Once the limit of the last row but one is reached, the bar is full: with limits 100, 250
        // and 400, 300 experience gives 1 and not a part of the last step.
        if (i + 2 == rows.size()) return 1;
    }
    return 0;
}

void GameArchives::SetUpLevelExpTemp(std::string_view key) {
    if (key.empty())
        P::DeleteKey(PrefsKeys::kLevelUpTemp);
    else
        P::SetString(PrefsKeys::kLevelUpTemp, key);
}

ExpTemplate::Ptr GameArchives::GetUpLevelExpTemp() {
    // Tells "no level-up remembered" apart from a stored key, which is then looked up in the
    // table.
    if (!P::HasKey(PrefsKeys::kLevelUpTemp)) return nullptr;
    return ExpTemplate::Tem(P::GetString(PrefsKeys::kLevelUpTemp));
}

// Reads a flat list of type and value pairs and stores each value under the type's key. "1,5,2,8"
// sets the lock level to 5 and the award level to 8. A bad value skips only its own pair.
void GameArchives::ApplyUnlockPairs(std::string_view data, bool report) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t at = data.find(',', start);
        // For the last part, the npos length makes substr take the rest of the text.
        parts.push_back(data.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    if (parts.size() < 2) return;
    // Stops before a last part that has no partner, so "1,5,2" applies only the first pair.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        const std::string_view type = parts[i];
        // Other types are skipped before their value is parsed, so they cause no error message.
        if (type != "1" && type != "2" && type != "4") continue;
        int value = 0;
        if (!ParseInt(parts[i + 1], value)) {
            engine::Log::Error("unlock gift \"{}\": \"{}\" is no whole number", data, parts[i + 1]);
            continue;
        }
        if (type == "1") {
            P::SetInt(PrefsKeys::kUnlockLockLevel, value);
            if (report)
                AnalyticsManager::Send("UnlockLock", AnalyticsParams{{"locklevel", value}}, false);
        } else if (type == "2") {
            P::SetInt(PrefsKeys::kUnlockAwardLevel, value);
            if (report)
                AnalyticsManager::Send("UnlockAward", AnalyticsParams{{"awardlevel", value}},
                                       false);
        } else {
            // This type sends no analytics event, whatever `report` says.
            P::SetInt(PrefsKeys::kUnlockGoldLevel, value);
        }
    }
}

void GameArchives::UnclockObjectives(std::string_view, std::string_view data) {
    ApplyUnlockPairs(data, true);
}

void GameArchives::UpdateUnclock() {
    // Applies the gifts of all rows already reached, in table order, so a later row's value
    // replaces an earlier one of the same type. Reporting is off because these unlocks are not
    // new.
    for (const auto& row : lis_ExpTemplate())
        if (row->LastExp <= PlayerExp() && !row->UnclockGift.empty())
            ApplyUnlockPairs(row->UnclockGift, false);
}

GameArchives::TimeSpan& GameArchives::PlayerFastestTime() {
    return State().fastest;
}

bool GameArchives::SetPlayerGameNewTime(TimeSpan time) {
    TimeSpan& best = PlayerFastestTime();
    // Zero stands for no time yet, so the first time is accepted whatever it is. An equal time is
    // not a new record.
    if (best.count() != 0 && time >= best) return false;
    best = time;
    P::SetLong(PrefsKeys::kPlayerFastestTime, time.count());
    return true;
}

std::map<int, std::map<std::string, MapDataCollect>>& GameArchives::Dic_MapDataCollect() {
    return State().mapData;
}

}  // namespace game
