/*
 * Turns manifest text into plain data while tolerating bad fields. Text that does not parse, or
 * whose top level is not an object, fails the whole manifest; below that level, Take leaves a
 * default in place for a missing or mistyped value.
 */
#include "src/moregame/more_game_data.h"

#include <nlohmann/json.hpp>

namespace game {
namespace {

template <class T>
void Take(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string()) out = it->get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) out = it->get<bool>();
    } else {
        // A fractional number such as 2.5 is not an integer to the JSON library, so the default
        // stays.
        if (it->is_number_integer()) out = it->get<T>();
    }
}

}  // namespace

bool IsSafeCacheFileName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
    return true;
}

std::optional<OrloMoreGameData> ParseMoreGameData(const std::string& text, std::string& error) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "the manifest is not a JSON object";
        return std::nullopt;
    }
    OrloMoreGameData data;
    Take(j, "timestamp", data.timestamp);
    Take(j, "enable", data.enable);
    Take(j, "bundleId", data.bundleId);
    if (auto it = j.find("info"); it != j.end() && it->is_array()) {
        for (const auto& e : *it) {
            // Skipped entries leave no gap, so positions in data.info can differ from those in the
            // manifest.
            if (!e.is_object()) continue;
            MoreGameInfo info;
            Take(e, "bundleID", info.bundleID);
            Take(e, "name", info.name);
            Take(e, "title", info.title);
            Take(e, "buttonText", info.buttonText);
            Take(e, "gif", info.gif);
            Take(e, "gifFileName", info.gifFileName);
            Take(e, "gifHash", info.gifHash);
            Take(e, "url", info.url);
            Take(e, "priority", info.priority);
            data.info.push_back(std::move(info));
        }
    }
    return data;
}

}  // namespace game
