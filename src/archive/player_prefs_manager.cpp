/*
 * Adds bools, 64-bit integers, doubles and time stamps to the plain preference store. Longs and
 * doubles travel as text, written in full and read back through the strict Parse. A time key holds
 * either a past moment from SetActionTime or a future end from SetRemainingTime, both as plain
 * doubles, so it must be read with the getter that matches its writer.
 */
#include "src/archive/player_prefs_manager.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/wall_clock.h"
#include "engine/store/preferences.h"
#include "src/archive/encrypt_helper.h"

namespace game {
namespace {

using engine::Preferences;

// The whole text must be the number: 12abc, a leading space or plus sign, an empty text and an
// out-of-range value all give nullopt. The locale has no influence.
template <class T>
std::optional<T> Parse(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

double Now() {
    return engine::WallClock::LocalSeconds();
}

}  // namespace

void PlayerPrefsManager::SetInt(std::string_view key, int32_t value) {
    Preferences::SetInt(key, value);
}
void PlayerPrefsManager::SetFloat(std::string_view key, float value) {
    Preferences::SetFloat(key, value);
}
void PlayerPrefsManager::SetString(std::string_view key, std::string_view value) {
    Preferences::SetString(key, value);
}
void PlayerPrefsManager::SetBool(std::string_view key, bool value) {
    Preferences::SetInt(key, value ? 1 : 0);
}
void PlayerPrefsManager::SetDouble(std::string_view key, double value) {
    // Kept as text because a float is too coarse for time stamps: near 1.7 billion seconds its
    // steps are 128 seconds wide.
    Preferences::SetString(key, DoubleToString(value));
}
void PlayerPrefsManager::SetLong(std::string_view key, int64_t value) {
    Preferences::SetString(key, std::to_string(value));
}

int32_t PlayerPrefsManager::GetInt(std::string_view key, int32_t defaultValue) {
    return Preferences::GetInt(key, defaultValue);
}
float PlayerPrefsManager::GetFloat(std::string_view key, float defaultValue) {
    return Preferences::GetFloat(key, defaultValue);
}
std::string PlayerPrefsManager::GetString(std::string_view key, std::string_view defaultValue) {
    return Preferences::GetString(key, defaultValue);
}
bool PlayerPrefsManager::GetBool(std::string_view key) {
    return Preferences::HasKey(key) && Preferences::GetInt(key, 0) == 1;
}

int64_t PlayerPrefsManager::GetLong(std::string_view key, int64_t defaultValue) {
    if (!Preferences::HasKey(key)) return defaultValue;
    const std::string text = Preferences::GetString(key);
    // A text such as 1.5 stops at the point and counts as no whole number.
    if (const auto v = Parse<int64_t>(text)) return *v;
    engine::Log::Error("preference \"{}\" holds \"{}\", which is no whole number; using {}", key,
                       text, defaultValue);
    return defaultValue;
}

double PlayerPrefsManager::GetDouble(std::string_view key, double defaultValue) {
    if (!Preferences::HasKey(key)) return defaultValue;
    const std::string text = Preferences::GetString(key);
    // Tested before Parse, which would reject it; the result is 0 even when the caller passed
    // another default.
    if (text.empty()) return 0;
    if (const auto v = Parse<double>(text)) return *v;
    engine::Log::Error("preference \"{}\" holds \"{}\", which is no number; using {}", key, text,
                       defaultValue);
    return defaultValue;
}

bool PlayerPrefsManager::HasKey(std::string_view key) {
    return Preferences::HasKey(key);
}
void PlayerPrefsManager::DeleteKey(std::string_view key) {
    Preferences::DeleteKey(key);
}
// Time stamps and unpaid gold promises live in the same store and go with it.
void PlayerPrefsManager::DeleteAll() {
    Preferences::DeleteAll();
}
bool PlayerPrefsManager::Save() {
    return Preferences::Save();
}

std::string PlayerPrefsManager::DoubleToString(double value) {
    // The shortest form of a double needs at most 24 characters, so the buffer has room to spare.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

double PlayerPrefsManager::StringToDouble(std::string_view text) {
    if (text.empty()) return 0;
    if (const auto v = Parse<double>(text)) return *v;
    engine::Log::Error("\"{}\" is no number; using 0", text);
    return 0;
}

double PlayerPrefsManager::Round(double value, int digit) {
    const double scale = std::pow(10.0, digit);
    // Scales, rounds and scales back: 1.26 with one digit becomes 12.6, 13 and then 1.3. With no
    // digits, 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value * scale) / scale;
}

void PlayerPrefsManager::SetActionTime(std::string_view action) {
    SetDouble(action, Now());
}

double PlayerPrefsManager::GetActionTime(std::string_view action, int digit) {
    // Negative when the clock was set back after the stamp; callers that need a floor apply it
    // themselves, as OfflineEarningsPanel::TimeAway does.
    return Round(Now() - GetDouble(action, 0), digit);
}

bool PlayerPrefsManager::HasTimeKey(std::string_view action) {
    return HasKey(action);
}

void PlayerPrefsManager::SetRemainingTime(std::string_view action, double seconds) {
    SetDouble(action, Now() + seconds);
}

double PlayerPrefsManager::GetRemainingTime(std::string_view action, int digit) {
    // Rounded before the test, so with no digits 0.4 s left already counts as finished. A missing
    // key reads as end 0 and gives 0.
    const double remaining = Round(GetDouble(action, 0) - Now(), digit);
    return remaining > 0 ? remaining : 0;
}

void PlayerPrefsManager::AddRemainingTime(std::string_view action, double seconds) {
    // With 10.4 s left, adding 30 sets the end 40 s from now; an expired or missing one starts at
    // 30 s.
    SetDouble(action, Now() + GetRemainingTime(action, 0) + seconds);
}

bool PlayerPrefsManager::IsRemainingTimeing(std::string_view action, int digit) {
    return HasTimeKey(action) && GetRemainingTime(action, digit) > 0;
}

// The first parameter is ignored, so the result depends on data alone.
std::string PlayerPrefsManager::encrypt(std::string_view, std::string_view data) {
    return EncryptHelper::DESEncrypt(data);
}

std::string PlayerPrefsManager::decrypt(std::string_view key) {
    return EncryptHelper::DESDecrypt(GetString(key));
}

}  // namespace game
