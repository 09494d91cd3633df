/*
 * Loads the raw text of the configuration tables in a fixed order and passes each to its table's
 * setter. The language is worked out first, since it decides which string table is read. One
 * shared state holds the done flag and the optional language hook; Reset clears only the flag and
 * loads again, so the hook stays in force.
 */
#include "src/config/config_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "src/config/config_tables.h"

namespace game {
namespace {

struct ManagerState {
    bool initialized = false;
    ConfigManager::LanguageConvert convert;
};

ManagerState& State() {
    // A local static is built on first use, so the hook can be set even from another file's static
    // initialisation.
    static ManagerState state;
    return state;
}

using Setter = void (*)(std::string);

// The views refer to string literals, so they stay valid without owning any text.
struct Step {
    std::string_view resource;  // empty: the string table of the language
    Setter set;
};

}  // namespace

bool ConfigManager::sInitialized() {
    return State().initialized;
}

ConfigManager::LanguageConvert& ConfigManager::onLanguageConvert() {
    return State().convert;
}

std::string ConfigManager::PlatformLanguage() {
    std::string language = engine::Application::systemLanguage();
    // tolower needs a value in unsigned char range, hence the lambda's parameter type. Lowering
    // the case first lets the comparison below ignore how the platform spells the name.
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (language == "chinesesimplified") language = "chinese";
    return language;
}

std::string_view ConfigManager::StringTableResource(std::string_view language) {
    return language == "chinese" ? "StringTemplate_Chinese" : "StringTemplate";
}

std::optional<std::string> ConfigManager::GetConfigText(std::string_view name) {
    // Read straight from the file: nothing is cached, so the text is all that stays.
    return engine::Resources::LoadText(name);
}

void ConfigManager::Initialize() {
    ManagerState& s = State();
    if (s.initialized) return;
    // Set before any loading, so a nested call returns at once. It also stays set after a missing
    // resource, so nothing is retried until Reset.
    s.initialized = true;

    std::string language = PlatformLanguage();
    // The hook must be in place before the first load. Its result is used as it is, so only
    // exactly "chinese" in lower case selects the Chinese strings.
    if (s.convert) language = s.convert(language);

    const Step steps[] = {
        {"AwardTemplate", &AwardTemplate::SetSerializeCsv},
        {"ExpTemplate", &ExpTemplate::SetSerializeCsv},
        {"MapAirTemplate", &MapAirTemplate::SetSerializeCsv},
        {"MapAwardTemplate", &MapAwardTemplate::SetSerializeCsv},
        {"MapTemplate", &MapTemplate::SetSerializeCsv},
        {"MessageTemplate", &MessageTemplate::SetSerializeCsv},
        {"PasswordTemplate", &PasswordTemplate::SetSerializeCsv},
        {"PendantTemplate", &PendantTemplate::SetSerializeCsv},
        {"SignInTemplate", &SignInTemplate::SetSerializeCsv},
        {"SkinTemplate", &SkinTemplate::SetSerializeCsv},
        {"SoundTemplate", &SoundTemplate::SetSerializeCsv},
        {StringTableResource(language), &StringTemplate::SetSerializeCsv},
        {"TaskTemplate", &TaskTemplate::SetSerializeCsv},
        {"WeaponTemplate", &WeaponTemplate::SetSerializeCsv},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        auto text = GetConfigText(steps[i].resource);
        if (!text) {
            // A packaging error: this table and every later one stay without text.
            engine::Log::Error("config: resource \"{}\" is missing; tables from it on stay empty",
                               steps[i].resource);
            // Later tables are given empty text even if their resources exist. If MapTemplate at
            // index 4 is missing, tables 0 to 3 keep their new text and 4 to 13 are emptied, which
            // after a Reset also replaces their earlier text.
            for (size_t j = i; j < std::size(steps); ++j)
                steps[j].set({});
            return;
        }
        steps[i].set(std::move(*text));
    }
}

void ConfigManager::Reset() {
    // Without clearing the flag first, Initialize would return before reading anything.
    State().initialized = false;
    Initialize();
}

}  // namespace game
