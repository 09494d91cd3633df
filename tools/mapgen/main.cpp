// Builds the maps from their sources, running the game's gathering step on each:
//   mapgen            writes every file that changed
//   mapgen --check    writes nothing; fails when a committed file differs
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "tools/mapgen/award_map.h"
#include "tools/mapgen/map_source.h"
#include "tools/mapgen/map_writer.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk, so line-end translation can't upset the
// comparison with the generated text in main. A file that won't open returns false and leaves out
// untouched.
bool ReadAll(const fs::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc > 1 && std::string(argv[1]) == "--check";
    const fs::path assets = RAILSHOT_SOURCE_ASSETS, sources = RAILSHOT_MAP_SOURCES;
    // The authoring step builds each map from the committed models and prefabs; what those
    // lack is the content check's to report.
    engine::Resources::SetRoot(assets);
    engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
    std::vector<fs::path> inputs, awards;
    for (const auto& entry : fs::directory_iterator(sources)) {
        if (entry.path().extension() == ".map") inputs.push_back(entry.path());
        if (entry.path().extension() == ".award") awards.push_back(entry.path());
    }
    // directory_iterator gives entries in no fixed order; sorting makes the order of building and
    // of messages repeatable.
    std::sort(inputs.begin(), inputs.end());
    std::sort(awards.begin(), awards.end());
    int failures = 0;
    mapgen::Files files;
    for (const auto& input : inputs) {
        std::string text;
        std::vector<std::string> errors;
        // An unreadable source is still parsed, as empty text, so its missing name and nodes are
        // reported as well.
        if (!ReadAll(input, text)) errors.push_back(input.string() + ": cannot read");
        const mapgen::MapSource map = mapgen::ParseMapSource(text, input.string(), errors);
        if (map.name != input.stem().string())
            errors.push_back(input.string() + ": the map name must be the file's name");
        for (const auto& e : errors)
            std::cerr << e << "\n";
        // WriteMap takes the first node without checking, so a map with errors, such as one
        // without a node, must not reach it.
        if (!errors.empty()) {
            ++failures;
            continue;
        }
        std::vector<std::string> authoring;
        // Errors from here count as a failure, but what WriteMap put in files stays there and
        // still goes through the loop at the end.
        mapgen::WriteMap(map, files, authoring);
        for (const auto& e : authoring)
            std::cerr << e << "\n";
        failures += authoring.empty() ? 0 : 1;
    }
    for (const auto& input : awards) {
        std::string text;
        std::vector<std::string> errors;
        if (!ReadAll(input, text)) errors.push_back(input.string() + ": cannot read");
        const mapgen::AwardSource map = mapgen::ParseAwardSource(text, input.string(), errors);
        if (map.name != input.stem().string())
            errors.push_back(input.string() + ": the map name must be the file's name");
        // Parsing and writing errors share one list here, so a map adds at most one failure.
        if (errors.empty()) mapgen::WriteAwardMap(map, files, errors);
        for (const auto& e : errors)
            std::cerr << e << "\n";
        if (!errors.empty()) ++failures;
    }
    for (const auto& [path, text] : files) {
        const fs::path file = assets / path;
        std::string old;
        // A missing file counts as changed. An identical one is left alone, which keeps its
        // modification time.
        if (ReadAll(file, old) && old == text) continue;
        if (check) {
            std::cerr << "mapgen: " << file.string() << " is out of date (rerun mapgen)\n";
            ++failures;
            continue;
        }
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        std::cout << "mapgen: wrote " << file.string() << "\n";
    }
    // The count itself isn't returned: many systems keep only the low 8 bits, so 256 failures
    // would read as success.
    return failures ? 1 : 0;
}
