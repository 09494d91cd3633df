/*
 * Answers typed lookups from one JSON table built out of two files. The first lookup, or an
 * explicit Reload, empties the table, merges the shipped file and then the one in the data folder,
 * and raises Updated. Getters go through Find and fall back to the caller's default when the key
 * is absent or has another type.
 */
#include "engine/core/remote_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/statics.h"

namespace engine {

Delegate<> RemoteSettings::Updated;

namespace {
struct State {
    nlohmann::json values = nlohmann::json::object();
    bool loaded = false;
};
State& S() {
    static State s;
    return s;
}

[[maybe_unused]] const bool kReset = [] {
    // A fresh State has loaded false, so the next lookup after a reset reads both files again.
    EngineStatics::OnReset([] { S() = State{}; });
    return true;
}();

void Merge(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        auto j = nlohmann::json::parse(buffer.str());
        if (!j.is_object()) {
            Log::Error("{}: remote settings must be a JSON object; ignored", file);
            return;
        }
        // Only top-level keys merge: {"a":1,"b":2} followed by {"b":5} gives a 1 and b 5, and a
        // nested object is replaced whole.
        for (auto it = j.begin(); it != j.end(); ++it)
            S().values[it.key()] = it.value();
    } catch (const std::exception& e) {
        Log::Error("{}: not valid JSON ({}); ignored", file, e.what());
    }
}

// The pointer refers into the table, so use it before anything reloads or replaces the values.
const nlohmann::json* Find(const std::string& key) {
    if (!S().loaded) RemoteSettings::Reload();
    auto it = S().values.find(key);
    return it == S().values.end() ? nullptr : &*it;
}
}  // namespace

void RemoteSettings::Reload() {
    S().values = nlohmann::json::object();
    // Set before Updated is raised, or a handler that reads a setting would start another reload
    // without end.
    S().loaded = true;
    if (auto shipped = Resources::Resolve("RemoteSettings", {".json"})) Merge(shipped->string());
    Merge(Application::persistentDataPath() + "/remote_settings.json");
    Updated();
}

void RemoteSettings::SetForTesting(const std::string& jsonText) {
    S().loaded = true;
    try {
        S().values = nlohmann::json::parse(jsonText);
    } catch (const std::exception& e) {
        Log::Error("remote settings for testing are not valid JSON: {}", e.what());
        S().values = nlohmann::json::object();
    }
    Updated();
}

bool RemoteSettings::HasKey(const std::string& key) {
    return Find(key) != nullptr;
}

int RemoteSettings::GetInt(const std::string& key, int d) {
    const auto* v = Find(key);
    // A stored 2.0 is no integer and gives d here, while GetFloat takes both 2 and 2.0.
    return v && v->is_number_integer() ? v->get<int>() : d;
}

float RemoteSettings::GetFloat(const std::string& key, float d) {
    const auto* v = Find(key);
    return v && v->is_number() ? v->get<float>() : d;
}

bool RemoteSettings::GetBool(const std::string& key, bool d) {
    const auto* v = Find(key);
    return v && v->is_boolean() ? v->get<bool>() : d;
}

std::string RemoteSettings::GetString(const std::string& key, const std::string& d) {
    const auto* v = Find(key);
    return v && v->is_string() ? v->get<std::string>() : d;
}

}  // namespace engine
