// Turns the tab-separated table sources into the shipped table texts:
//   tablegen --out <dir> <Table.tsv>...   writes <dir>/<Table>.txt when it changed.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "src/config/table_source.h"

namespace {

// Returns false when the file cannot be opened and then leaves out unchanged. Binary mode keeps
// line endings as they are, which the byte comparison in main needs.
bool ReadAll(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path outDir;
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A trailing "--out" without a value is taken as an input; with no earlier directory
        // given, the usage check below then stops the run.
        if (arg == "--out" && i + 1 < argc)
            outDir = argv[++i];
        else
            inputs.emplace_back(arg);
    }
    if (outDir.empty() || inputs.empty()) {
        std::cerr << "usage: tablegen --out <dir> <Table.tsv>...\n";
        return 2;
    }
    int failures = 0;
    for (const auto& input : inputs) {
        std::string tsv;
        if (!ReadAll(input, tsv)) {
            std::cerr << input.string() << ": cannot read\n";
            ++failures;
            continue;
        }
        std::vector<std::string> errors;
        const std::string text = game::TsvToConfigText(tsv, input.string(), errors);
        // A table with errors is counted and skipped, so its previous output stays in place and
        // the remaining inputs are still handled.
        if (!errors.empty()) {
            for (const auto& e : errors)
                std::cerr << e << "\n";
            ++failures;
            continue;
        }
        const auto output = outDir / (input.stem().string() + ".txt");
        std::string old;
        // An identical output is not rewritten and keeps its timestamp. A missing one fails to
        // read and falls through to be written.
        if (ReadAll(output, old) && old == text) continue;
        std::filesystem::create_directories(outDir);
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            std::cerr << output.string() << ": cannot write\n";
            ++failures;
            continue;
        }
        std::cout << "tablegen: wrote " << output.string() << "\n";
    }
    return failures == 0 ? 0 : 1;
}
