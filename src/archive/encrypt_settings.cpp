/*
 * Loads the cipher keys and mask bytes from a JSON resource and keeps them in one slot. Instance
 * fills the slot on first use, Override replaces its content and Reload empties it. Each field is
 * checked separately, so a bad one stays unset while the others still load.
 */
#include "src/archive/encrypt_settings.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace game {
namespace {

std::unique_ptr<EncryptSettings>& Slot() {
    static std::unique_ptr<EncryptSettings> settings;
    return settings;
}

// Accepts the text only when its length is one of the given sizes; otherwise the target keeps its
// old value, which is empty when called from FromJson.
void ReadKey(const nlohmann::json& root, const char* field, std::initializer_list<size_t> sizes,
             std::string_view fileName, std::string& into) {
    if (!root.contains(field)) {
        engine::Log::Error("{}: field \"{}\" is missing", fileName, field);
        return;
    }
    const auto& v = root[field];
    if (!v.is_string()) {
        engine::Log::Error("{}: field \"{}\" must be a text", fileName, field);
        return;
    }
    const auto text = v.get<std::string>();
    for (size_t n : sizes)
        if (text.size() == n) {
            into = text;
            return;
        }
    // Only the length is logged, so the key itself stays out of the log.
    engine::Log::Error("{}: field \"{}\" has {} characters, which no cipher takes", fileName, field,
                       text.size());
}

void ReadMask(const nlohmann::json& root, const char* field, std::string_view fileName,
              std::optional<int>& into) {
    if (!root.contains(field)) {
        engine::Log::Error("{}: field \"{}\" is missing", fileName, field);
        return;
    }
    const auto& v = root[field];
    // The type is tested first because reading a number from another JSON type would throw.
    // Reading 64 bits keeps a large value from wrapping into range: 4294967301 cut to 32 bits
    // would pass as 5.
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 255) {
        engine::Log::Error("{}: field \"{}\" must be a whole number from 0 to 255", fileName,
                           field);
        return;
    }
    into = v.get<int>();
}

}  // namespace

EncryptSettings EncryptSettings::FromJson(std::string_view text, std::string_view fileName) {
    EncryptSettings s;
    std::string why;
    const auto parsed = engine::ParseJsonText(text, why);
    if (!parsed) {
        engine::Log::Error("{}: not valid JSON ({})", fileName, why);
        return s;
    }
    const nlohmann::json& root = *parsed;
    if (!root.is_object()) {
        engine::Log::Error("{}: not a JSON object", fileName);
        return s;
    }
    ReadKey(root, "AESKey", {16, 24, 32}, fileName, s.AESKey);
    ReadKey(root, "DESKey", {8}, fileName, s.DESKey);
    ReadMask(root, "MaskEven", fileName, s.MaskEven);
    ReadMask(root, "MaskOdd", fileName, s.MaskOdd);
    return s;
}

const EncryptSettings& EncryptSettings::Instance() {
    auto& slot = Slot();
    if (!slot) {
        const std::string file = std::string(kResource) + ".json";
        const auto text = engine::Resources::LoadText(kResource, {".json"});
        // A missing resource also fills the slot, with unset values, so the load is not tried
        // again until Reload.
        slot = std::make_unique<EncryptSettings>(text ? FromJson(*text, file) : EncryptSettings{});
    }
    return *slot;
}

void EncryptSettings::Override(EncryptSettings settings) {
    // The old object is destroyed here, so references obtained from Instance earlier must not be
    // used afterwards.
    Slot() = std::make_unique<EncryptSettings>(std::move(settings));
}

void EncryptSettings::Reload() {
    // Nothing is read yet; the next Instance call loads the resource again.
    Slot().reset();
}

}  // namespace game
