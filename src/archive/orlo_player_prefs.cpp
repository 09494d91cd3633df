/*
 * Keeps typed values in a single JSON object that lives as long as the process and is not written
 * to disk here. Setters replace a member whatever its kind, while getters look it up through
 * Member and fall back to the default when the kind differs. Both text and JSON input end in the
 * last Serialize, which replaces the whole object.
 */
#include "src/archive/orlo_player_prefs.h"

#include "engine/core/log.h"
#include "engine/core/printable.h"

namespace game {
namespace {

nlohmann::json& Root() {
    static nlohmann::json root = nlohmann::json::object();
    return root;
}

// Uses find so that a read does not insert the key; the pointer is good only until the root is
// changed.
const nlohmann::json* Member(std::string_view key) {
    const auto& root = Root();
    const auto it = root.find(key);
    return it == root.end() ? nullptr : &*it;
}

}  // namespace

float OrloPlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    const auto* m = Member(key);
    // A member parsed from 3 is an integer and gives the default; 3.0 is read.
    return m && m->is_number_float() ? m->get<float>() : defaultValue;
}

int32_t OrloPlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    const auto* m = Member(key);
    if (!m || !m->is_number_integer()) return defaultValue;
    const auto v = m->get<int64_t>();
    // 3000000000 fits 64 bits but not 32, so it gives the default instead of a wrapped number.
    return v >= INT32_MIN && v <= INT32_MAX ? static_cast<int32_t>(v) : defaultValue;
}

std::string OrloPlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const auto* m = Member(key);
    return m && m->is_string() ? m->get<std::string>() : std::string(defaultValue);
}

void OrloPlayerPrefs::SetFloat(std::string_view key, float value) {
    Root()[std::string(key)] = static_cast<double>(value);
}
void OrloPlayerPrefs::SetInt(std::string_view key, int32_t value) {
    Root()[std::string(key)] = value;
}
void OrloPlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Root()[std::string(key)] = std::string(value);
}
bool OrloPlayerPrefs::HasKey(std::string_view key) {
    return Member(key) != nullptr;
}
void OrloPlayerPrefs::Clear() {
    Root() = nlohmann::json::object();
}
std::string OrloPlayerPrefs::ToJson() {
    return Root().dump();
}

void OrloPlayerPrefs::Serialize(std::string_view json) {
    // With exceptions turned off, a syntax error comes back as a discarded value.
    auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded()) {
        engine::Log::Error("OrloPlayerPrefs: \"{}\" is not JSON; the store is unchanged",
                           engine::Printable(json));
        return;
    }
    Serialize(parsed);
}

void OrloPlayerPrefs::Serialize(const nlohmann::json& value) {
    // The setters need an object as root: indexing a JSON array by a text key throws.
    if (!value.is_object()) {
        engine::Log::Error("OrloPlayerPrefs: {} is not a JSON object; the store is unchanged",
                           engine::Printable(value.dump()));
        return;
    }
    Root() = value;
}

const nlohmann::json& OrloPlayerPrefs::sJsonRoot() {
    return Root();
}

}  // namespace game
