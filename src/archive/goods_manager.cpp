/*
 * Keeps item quantities, selections and markers as preference entries and tells listeners when a
 * quantity changes. AddGoods, AddGoodsCount and ExpendGoods share one path: read the quantity,
 * write and flush it through SetCount, then run the listeners filed under that item's key.
 * AddGoods and ExpendGoods finish by sending an analytics event. Selections and markers go
 * straight to the store, with no flush and no listener call.
 */
#include "src/archive/goods_manager.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/platform/analytics_manager.h"

namespace game {
namespace {

// Adds in 64 bits and clamps, so a quantity at the int limit stays there instead of overflowing:
// 2147483647 plus 5 gives 2147483647.
int ClampedSum(int a, int b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace

std::map<std::string, ED_Void>& GoodsManager::Callbacks() {
    static std::map<std::string, ED_Void> callbacks;
    // Listeners belong to screens of one engine run.
    [[maybe_unused]] static const bool registered = [] {
        // The static initializer runs once, on first use of the map, so later calls don't register
        // the reset hook again.
        engine::EngineStatics::OnReset([] { callbacks.clear(); });
        return true;
    }();
    return callbacks;
}

std::string GoodsManager::EventKey(GoodsType type, std::string_view key) {
    return PrefsKeys::Count(type, key);
}

bool GoodsManager::IsHaveGoods(GoodsType type, std::string_view key) {
    return GetCount(type, key) > 0;
}

int GoodsManager::GetCount(GoodsType type, std::string_view key) {
    // Read on every shot: the key is built in a buffer that keeps its capacity.
    static std::string buffer;
    // One buffer serves all calls, so its text lasts only until the next GetCount and calls must
    // not overlap on several threads.
    PrefsKeys::CountInto(buffer, type, key);
    return PlayerPrefsManager::GetInt(buffer, 0);
}

void GoodsManager::SetCount(GoodsType type, std::string_view key, int value) {
    PlayerPrefsManager::SetInt(PrefsKeys::Count(type, key), value);
    PlayerPrefsManager::Save();
}

void GoodsManager::AddGoods(GoodsType type, std::string_view key, std::string_view from) {
    if (IsHaveGoods(type, key)) return;
    SetCount(type, key, 1);
    // Runs after the write, so a listener that calls GetCount sees the new quantity.
    DoCallback(EventKey(type, key));
    AnalyticsManager::Send(std::string(Count) + std::string(EnumName(type)),
                           AnalyticsParams{{"key", key}, {"from", from}, {"count", 1}}, false);
}

// The last argument is ignored and no analytics event is sent. Because the sum is clamped, the
// result can differ from the old quantity plus add.
int GoodsManager::AddGoodsCount(GoodsType type, std::string_view key, int add, std::string_view) {
    const int count = ClampedSum(GetCount(type, key), add);
    SetCount(type, key, count);
    DoCallback(EventKey(type, key));
    return count;
}

bool GoodsManager::ExpendGoods(GoodsType type, std::string_view key, int times,
                               std::string_view from) {
    const int have = GetCount(type, key);
    // Refuses before anything is written, so a failed spend triggers no listener and no event.
    // With 5 owned, spending 3 stores 2, while spending 6 returns false.
    if (have < times) return false;
    const int count = ClampedSum(have, -times);
    SetCount(type, key, count);
    DoCallback(EventKey(type, key));
    // Sends the quantity computed above rather than a fresh read, so a listener that changes it
    // again doesn't alter this event.
    AnalyticsManager::Send(std::string(Expend) + std::string(EnumName(type)),
                           AnalyticsParams{{"key", key}, {"from", from}, {"count", count}}, false);
    return true;
}

bool GoodsManager::UseGoods(GoodsType type, std::string_view key) {
    if (!IsHaveGoods(type, key)) return false;
    PlayerPrefsManager::SetString(PrefsKeys::Use(type), key);
    return true;
}

// Returns the stored selection without checking ownership; spending the last piece of an item
// doesn't clear its selection.
std::string GoodsManager::GetUseGoods(GoodsType type, std::string_view defaultKey) {
    return PlayerPrefsManager::GetString(PrefsKeys::Use(type), defaultKey);
}

void GoodsManager::SignGoods(GoodsType type, SignActionType action, std::string_view text) {
    PlayerPrefsManager::SetString(PrefsKeys::Sign(type, action), text);
}

void GoodsManager::SignGoods(GoodsType type, SignActionType action, int value) {
    PlayerPrefsManager::SetInt(PrefsKeys::Sign(type, action), value);
}

std::string GoodsManager::GetSignGoods(GoodsType type, SignActionType action,
                                       std::string_view defaultText) {
    return PlayerPrefsManager::GetString(PrefsKeys::Sign(type, action), defaultText);
}

int GoodsManager::GetSignGoods(GoodsType type, SignActionType action, int defaultValue) {
    return PlayerPrefsManager::GetInt(PrefsKeys::Sign(type, action), defaultValue);
}

GoodsManager::Token GoodsManager::AddCallback(GoodsType type, std::string_view key,
                                              std::function<void()> callback) {
    return AddCallback(EventKey(type, key), std::move(callback));
}

GoodsManager::Token GoodsManager::AddCallback(const std::string& eventKey,
                                              std::function<void()> callback) {
    // The first listener of a key creates its chain here.
    return Callbacks()[eventKey].Add(std::move(callback));
}

bool GoodsManager::RemoveCallback(GoodsType type, std::string_view key, Token token) {
    return RemoveCallback(EventKey(type, key), token);
}

bool GoodsManager::RemoveCallback(const std::string& eventKey, Token token) {
    auto& all = Callbacks();
    const auto it = all.find(eventKey);
    if (it == all.end()) return false;
    const bool removed = it->second.Remove(token);
    // An emptied chain must go, because HasCallbacks only tests whether the entry exists.
    if (!it->second) all.erase(it);
    return removed;
}

void GoodsManager::DoCallback(const std::string& eventKey) {
    auto& all = Callbacks();
    const auto it = all.find(eventKey);
    if (it == all.end()) return;
    // A copy, so listeners may add or remove listeners (even the last) while it runs.
    const ED_Void chain = it->second;
    // The new quantity is already stored when a listener throws; catching here lets the caller go
    // on to its analytics event and return value.
    try {
        chain();
    } catch (const std::exception& e) {
        engine::Log::Error("回调异常 {}: {}", eventKey, e.what());
    } catch (...) {
        engine::Log::Error("回调异常 {}", eventKey);
    }
}

void GoodsManager::CleanAllEvent() {
    Callbacks().clear();
}

bool GoodsManager::HasCallbacks(const std::string& eventKey) {
    return Callbacks().count(eventKey) > 0;
}

}  // namespace game
