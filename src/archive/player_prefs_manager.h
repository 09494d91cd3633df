#pragma once
// Typed access to the preference store and its time stamps. Every read has a default;
// bools are ints 1/0, longs and doubles are texts. Time stamps are seconds since 1970 on
// the local clock (engine::WallClock), so changing the device clock changes cooldowns.
// Key texts come from PrefsKeys.
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

class PlayerPrefsManager {
  public:
    static void SetInt(std::string_view key, int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void SetBool(std::string_view key, bool value);      // 1 or 0
    static void SetDouble(std::string_view key, double value);  // shortest round-trip text
    static void SetLong(std::string_view key, int64_t value);   // decimal digits

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    // True only when the key holds the int 1.
    static bool GetBool(std::string_view key);
    // The stored text parsed; a missing key gives the default; a text that does not parse
    // is logged with the key and gives the default.
    static int64_t GetLong(std::string_view key, int64_t defaultValue = 0);
    // As GetLong; an empty stored text reads as 0.
    static double GetDouble(std::string_view key, double defaultValue = 0);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Makes every write durable against a power cut (a few hundred microseconds to a few ms).
    static bool Save();

    static std::string DoubleToString(double value);
    // Empty text gives 0; a text that does not parse is logged and gives 0.
    static double StringToDouble(std::string_view text);

    // Time stamps (seconds; `digit` = decimals kept when rounding).
    static void SetActionTime(std::string_view action);  // now
    // Now minus the stored time; a missing key reads as time 0 (the whole time since 1970).
    static double GetActionTime(std::string_view action, int digit);
    static bool HasTimeKey(std::string_view action);
    static void SetRemainingTime(std::string_view action, double seconds);  // end = now + seconds
    // Stored end minus now, never below 0.
    static double GetRemainingTime(std::string_view action, int digit);
    // End = now + remaining (whole seconds) + seconds: extends a running cooldown or starts one.
    static void AddRemainingTime(std::string_view action, double seconds);
    static bool IsRemainingTimeing(std::string_view action, int digit);

    // DES form of data with the default DES key (not stored); and the DES decryption of the
    // text stored under key. Not used by the game.
    static std::string encrypt(std::string_view key, std::string_view data);
    static std::string decrypt(std::string_view key);

    // Rounds to `digit` decimals (halves to even).
    static double Round(double value, int digit);
};

}  // namespace game
