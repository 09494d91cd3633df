#pragma once
// Reads the fourteen table texts once, on the first lookup of any table, and hands
// each to its table; the tables parse lazily on their own first lookup.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class ConfigManager {
  public:
    using LanguageConvert = std::function<std::string(const std::string&)>;

    // Reads every table text in the fixed order; does nothing once done.
    static void Initialize();
    // Reads all texts again (another language, say); tables parse anew on next use.
    // Rows handed out before stay valid but are no longer in the tables.
    static void Reset();
    static bool sInitialized();

    // Text of the text resource `name` ("WeaponTemplate" is assets/WeaponTemplate.txt); none
    // (logged) when it is missing. Nothing of it stays cached.
    static std::optional<std::string> GetConfigText(std::string_view name);

    // Optional mapping of the platform's language name before the string table is chosen.
    static LanguageConvert& onLanguageConvert();

    // The platform's language in lower case, "chinesesimplified" read as "chinese".
    static std::string PlatformLanguage();
    // "StringTemplate_Chinese" for "chinese", else "StringTemplate".
    static std::string_view StringTableResource(std::string_view language);
};

}  // namespace game
