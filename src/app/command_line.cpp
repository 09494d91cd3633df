#include "src/app/command_line.h"

#include <string_view>

namespace game {
namespace {

// Takes the value of `flag` at args[i] in either form; false when args[i] is another flag.
bool TakeValue(const std::vector<std::string>& args, size_t& i, std::string_view flag,
               std::optional<std::string>& value, std::string& error) {
    const std::string& arg = args[i];
    if (arg == flag) {
        if (i + 1 >= args.size()) {
            error = std::string(flag) + " needs a value";
            return true;
        }
        value = args[++i];
        return true;
    }
    if (arg.size() > flag.size() && arg.compare(0, flag.size(), flag) == 0 &&
        arg[flag.size()] == '=') {
        value = arg.substr(flag.size() + 1);
        return true;
    }
    return false;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    for (size_t i = 1; i < args.size() && line.error.empty(); ++i) {
        if (TakeValue(args, i, "--lang", line.lang, line.error)) {
            if (line.lang && *line.lang != "english" && *line.lang != "chinese")
                line.error = "--lang must be english or chinese, not \"" + *line.lang + "\"";
            continue;
        }
        if (TakeValue(args, i, "--dump-table", line.dumpTable, line.error)) {
            if (line.dumpTable && line.dumpTable->empty())
                line.error = "--dump-table needs a table name";
            continue;
        }
    }
    return line;
}

CommandLine ParseCommandLine(int argc, char** argv) {
    return ParseCommandLine(std::vector<std::string>(argv, argv + argc));
}

}  // namespace game
