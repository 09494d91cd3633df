/*
 * Builds the settings record from JSON, writes it back as JSON and holds the one shared instance.
 * VisitFields pairs each JSON name with its member: FromJson makes a lookup of readers from those
 * pairs and feeds it the fields the text holds, while ToJson writes the pairs out in order. A bad
 * field is logged and costs only itself, as reading starts from a record of defaults. Instance
 * fills the slot on demand and Unload empties it.
 */
#include "src/config/game_setting.h"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/printable.h"
#include "engine/core/resources.h"

namespace game {
namespace {

using nlohmann::json;

struct FieldReader {
    std::string_view file;

    // Only logs. The default survives because the caller takes this branch instead of assigning to
    // its target.
    void Wrong(std::string_view field, std::string_view expected) const {
        engine::Log::Warning("{}: field \"{}\" is not {}; the default is kept", file, field,
                             expected);
    }
    void Read(std::string_view field, const json& j, float& out) const {
        // Whole numbers pass too, so 65 is as good as 65.0 for a float field.
        if (j.is_number())
            out = j.get<float>();
        else
            Wrong(field, "a number");
    }
    void Read(std::string_view field, const json& j, int& out) const {
        // The range is tested in 64 bits before narrowing, so 3000000000 is refused and not
        // wrapped. 5.0 is refused as well, because the library stores it as a floating-point
        // number.
        if (j.is_number_integer() && j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX)
            out = j.get<int>();
        else
            Wrong(field, "a 32-bit integer");
    }
    void Read(std::string_view field, const json& j, std::string& out) const {
        if (j.is_string())
            out = j.get<std::string>();
        else
            Wrong(field, "a text");
    }
    void Read(std::string_view field, const json& j, glm::vec2& out) const {
        // Takes [300, 21600] or {"x": 300, "y": 21600}. Size and contains are tested before the
        // elements are read, since indexing a const json value at a missing place is undefined.
        if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number())
            out = {j[0].get<float>(), j[1].get<float>()};
        else if (j.is_object() && j.size() == 2 && j.contains("x") && j.contains("y") &&
                 j["x"].is_number() && j["y"].is_number())
            out = {j["x"].get<float>(), j["y"].get<float>()};
        else
            Wrong(field, "a 2-vector ([x, y])");
    }
    void Read(std::string_view field, const json& j,
              std::vector<GameSetting::SceneStyle>& out) const {
        if (!j.is_array()) {
            Wrong(field, "a list");
            return;
        }
        // Filled aside and moved over at the end, so the file's list replaces the old one as a
        // whole, even when some of its entries are bad. Only a value that is no list leaves the
        // old one standing.
        std::vector<GameSetting::SceneStyle> styles(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            // A bad entry stays in place with an empty name so later indices keep their style.
            const std::string where = std::string(field) + "[" + std::to_string(i) + "]";
            if (!j[i].is_object()) {
                Wrong(where, "an object");
                continue;
            }
            for (const auto& [name, value] : j[i].items()) {
                if (name == "SceneStyleName")
                    Read(where + ".SceneStyleName", value, styles[i].SceneStyleName);
                else
                    engine::Log::Warning("{}: unknown field \"{}.{}\" is ignored", file, where,
                                         engine::Printable(name));
            }
        }
        out = std::move(styles);
    }
};

// One list of the fields, shared by reading and writing.
template <class Self, class V>
void VisitFields(Self& s, V&& v) {
    // These names are the keys in the JSON file, and their order is the order ToJson writes. A
    // member without a line here is neither read nor written, and renaming a key makes existing
    // files fall back to the default for it.
    v("AwardCamareMaxAngle_X", s.AwardCamareMaxAngle_X);
    v("AwardCamareMaxAngle_Y", s.AwardCamareMaxAngle_Y);
    v("CamareMaxAngle_X", s.CamareMaxAngle_X);
    v("CamareMaxAngle_Y", s.CamareMaxAngle_Y);
    v("Camare_X_Offect", s.Camare_X_Offect);
    v("Camare_Y_Offect", s.Camare_Y_Offect);
    v("CamareRotationSpeed", s.CamareRotationSpeed);
    v("CamareSmoothFactor", s.CamareSmoothFactor);
    v("DefaultWeaponKey", s.DefaultWeaponKey);
    v("DefaultWaitLevelUpKey", s.DefaultWaitLevelUpKey);
    v("i_Guide_Weapon", s.i_Guide_Weapon);
    v("i_Guide_Grenade_Kill", s.i_Guide_Grenade_Kill);
    v("i_Guide_Grenade_Kill_Max", s.i_Guide_Grenade_Kill_Max);
    v("f_PlayerMoveSpeed", s.f_PlayerMoveSpeed);
    v("f_shot_heard", s.f_shot_heard);
    v("f_start_adsorb_angle", s.f_start_adsorb_angle);
    v("f_update_adsorb_angle", s.f_update_adsorb_angle);
    v("f_ResetSightsTime", s.f_ResetSightsTime);
    v("v2_OfflineEarningsTime", s.v2_OfflineEarningsTime);
    v("i_KillBossPopupGold", s.i_KillBossPopupGold);
    v("i_KillCharacterPopupGold", s.i_KillCharacterPopupGold);
    v("f_FixedDeltaTime", s.f_FixedDeltaTime);
    v("f_BulletFollowTimeScale", s.f_BulletFollowTimeScale);
    v("f_VibrationAmplitude", s.f_VibrationAmplitude);
    v("f_VibrationAmplitudeAward", s.f_VibrationAmplitudeAward);
    v("i_SceneStyleChangeInterval", s.i_SceneStyleChangeInterval);
    v("lis_SceneStyle", s.lis_SceneStyle);
}

using ordered = nlohmann::ordered_json;

// The library keeps numbers as double, so 1.1f is written as 1.100000023841858; reading narrows it
// to the same float again.
ordered ToJsonValue(float f) {
    return f;
}
ordered ToJsonValue(int i) {
    return i;
}
ordered ToJsonValue(const std::string& s) {
    return s;
}
ordered ToJsonValue(const glm::vec2& v) {
    return ordered::array({v.x, v.y});
}
ordered ToJsonValue(const std::vector<GameSetting::SceneStyle>& styles) {
    ordered list = ordered::array();
    for (const auto& s : styles)
        list.push_back({{"SceneStyleName", s.SceneStyleName}});
    return list;
}

}  // namespace

GameSetting GameSetting::FromJson(std::string_view text, std::string_view fileName) {
    GameSetting setting;
    std::string why;
    auto parsed = engine::ParseJsonText(text, why);
    if (!parsed) {
        engine::Log::Error("{}: not valid JSON ({}); every setting keeps its default", fileName,
                           why);
        return setting;
    }
    const json root = std::move(*parsed);
    if (!root.is_object()) {
        engine::Log::Error("{}: not a JSON object; every setting keeps its default", fileName);
        return setting;
    }
    FieldReader reader{fileName};
    // Each entry writes straight into setting through a captured reference, so the map must not
    // outlive setting or reader. The captured name is a view of a string literal and stays valid.
    // The type of the field picks the Read overload.
    std::map<std::string, std::function<void(const json&)>, std::less<>> fields;
    VisitFields(setting, [&](std::string_view name, auto& field) {
        fields.emplace(std::string(name),
                       [&reader, name, &field](const json& j) { reader.Read(name, j, field); });
    });
    // The loop follows the text and not the field list, so a field the text leaves out keeps its
    // default without a message.
    for (const auto& [name, value] : root.items()) {
        auto it = fields.find(name);
        if (it == fields.end())
            engine::Log::Warning("{}: unknown field \"{}\" is ignored", fileName,
                                 engine::Printable(name));
        else
            it->second(value);
    }
    return setting;
}

std::string GameSetting::ToJson() const {
    ordered root = ordered::object();
    VisitFields(*this, [&](std::string_view name, const auto& field) {
        // ordered_json keeps the order of insertion; the plain json type would sort the keys.
        root[std::string(name)] = ToJsonValue(field);
    });
    return root.dump(2) + "\n";
}

std::unique_ptr<GameSetting>& GameSetting::Slot() {
    // Built on the first call, so it is ready even when another file's static initializer asks for
    // the settings.
    static std::unique_ptr<GameSetting> instance;
    return instance;
}

GameSetting& GameSetting::Instance() {
    auto& slot = Slot();
    if (!slot) {
        constexpr std::string_view kResource = "GameSetting";
        auto text = engine::Resources::LoadText(kResource, {".json"});
        // Each branch fills the slot, so a missing or malformed file is tried and logged once, not
        // on every call, until Unload.
        if (text)
            slot = std::make_unique<GameSetting>(FromJson(*text, "GameSetting.json"));
        else
            slot = std::make_unique<GameSetting>();
    }
    return *slot;
}

void GameSetting::Unload() {
    // Destroys the record: references obtained from Instance dangle afterwards and must be fetched
    // again.
    Slot().reset();
}

bool GameSetting::IsLoaded() {
    // Looks at the slot only and does not trigger a load.
    return Slot() != nullptr;
}

}  // namespace game
