#pragma once
// The game's command-line flags. Flags it does not know are left alone (other parts of the
// game read them), so adding a flag means adding one branch to ParseCommandLine.
#include <optional>
#include <string>
#include <vector>

namespace game {

struct CommandLine {
    std::optional<std::string> lang;       // "english" or "chinese": the string table to load
    std::optional<std::string> dumpTable;  // a configuration table to print, e.g. "WeaponTemplate"
    std::string error;                     // not empty: a bad value, to report with exit status 2
};

// Reads "--flag value" and "--flag=value" forms from argv[1..].
CommandLine ParseCommandLine(const std::vector<std::string>& args);
CommandLine ParseCommandLine(int argc, char** argv);

}  // namespace game
