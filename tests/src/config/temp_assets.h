#pragma once
// A throwaway resource root for the configuration tests: every table resource exists (empty
// unless a test writes it), and the previous root and tables come back afterwards.
#include <filesystem>
#include <string>
#include <string_view>

namespace game::testing {

class TempAssets {
  public:
    TempAssets();
    ~TempAssets();
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    // Writes <root>/<name><extension>.
    void Write(std::string_view name, std::string_view text, std::string_view extension = ".txt");
    void Remove(std::string_view name, std::string_view extension = ".txt");
    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
    std::filesystem::path previous_;
};

// The fourteen resource names of the load order plus the Chinese string table.
inline constexpr std::string_view kTableResources[] = {
    "AwardTemplate",          "ExpTemplate",     "MapAirTemplate",
    "MapAwardTemplate",       "MapTemplate",     "MessageTemplate",
    "PasswordTemplate",       "PendantTemplate", "SignInTemplate",
    "SkinTemplate",           "SoundTemplate",   "StringTemplate",
    "StringTemplate_Chinese", "TaskTemplate",    "WeaponTemplate"};

}  // namespace game::testing
