/*
 * Cuts script text into word lists and reads words as numbers on demand. Statements gives each
 * statement its place and a pointer to the caller's error list, which Fail appends to later, so
 * that list must outlive the statements. R, V3 and Dump shape the JSON output.
 */
#include "tools/mapgen/script_text.h"

#include <cmath>
#include <sstream>

namespace mapgen {

bool ToFloat(const std::string& s, float& out) {
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        // A leftover tail fails too, so "1.5x" is refused; text with no number, or one out of
        // range, throws and ends as false.
        return used == s.size();
    } catch (...) {
        return false;
    }
}

double R(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

J V3(double x, double y, double z) {
    return J::array({R(x), R(y), R(z)});
}

std::string Dump(const J& j) {
    return j.dump(1) + "\n";
}

void Statement::Fail(const std::string& why) const {
    errors->push_back(where + ": " + why);
}

bool Statement::Numbers(size_t from, size_t count, std::vector<float>& out) const {
    // After a failure `out` keeps the numbers read before the bad word.
    out.clear();
    for (size_t i = from; i < from + count; ++i) {
        float f = 0;
        if (i >= w.size() || !ToFloat(w[i], f)) {
            Fail("'" + op() + "' needs " + std::to_string(count) + " numbers");
            return false;
        }
        out.push_back(f);
    }
    return true;
}

std::vector<Statement> Statements(const std::string& text, const std::string& file,
                                  std::vector<std::string>& errors) {
    std::vector<Statement> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so reported numbers match the file.
        ++number;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        Statement s;
        for (std::string word; words >> word;)
            s.w.push_back(word);
        // Skipping wordless lines is what makes w[0], and so op(), valid.
        if (s.w.empty()) continue;
        s.where = file + ":" + std::to_string(number);
        s.errors = &errors;
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace mapgen
