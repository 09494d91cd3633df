#pragma once
// A second key-value store held in one JSON object in memory. Nothing in the game uses it;
// it serves tools that exchange settings as JSON.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace game {

class OrloPlayerPrefs {
  public:
    // The member when it holds that kind (a number with a fraction, an integer, a text),
    // else the default.
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetFloat(std::string_view key, float value);
    static void SetInt(std::string_view key, int32_t value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void Clear();
    static std::string ToJson();
    // Replaces the object by the parsed text; a text that is not a JSON object is logged
    // and leaves the object as it was.
    static void Serialize(std::string_view json);
    static void Serialize(const char* json) { Serialize(std::string_view(json)); }
    static void Serialize(const std::string& json) { Serialize(std::string_view(json)); }
    static void Serialize(const nlohmann::json& value);

    static const nlohmann::json& sJsonRoot();
};

}  // namespace game
