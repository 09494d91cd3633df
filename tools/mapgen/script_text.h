#pragma once
// What the map tool's source scripts share: statements one a line with '#' comments,
// numbers read strictly, errors naming the file and the line; and the JSON the writers
// share (three decimals, so that every compiler writes the same files).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mapgen {

using J = nlohmann::ordered_json;

// The whole of `s` as a number.
bool ToFloat(const std::string& s, float& out);
double R(double v);
J V3(double x, double y, double z);
std::string Dump(const J& j);

// A small fixed generator (xorshift): the scenery must not depend on the library's
// engines. `salt` keeps each writer's sequence what it was.
class Rng {
  public:
    Rng(unsigned seed, uint32_t salt) : s_(seed * 2654435761u + salt) {}
    float Next() {  // [0, 1)
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(s_ & 0xffffff) / static_cast<float>(0x1000000);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }

  private:
    uint32_t s_;
};

// One statement: its words (the first is the operation) and where it stands.
struct Statement {
    std::vector<std::string> w;
    const std::string& op() const { return w[0]; }
    // Records an error at this statement's line.
    void Fail(const std::string& why) const;
    // Words [from, from + count) as numbers into `out`; false (recorded) when one is not.
    bool Numbers(size_t from, size_t count, std::vector<float>& out) const;

    std::string where;
    std::vector<std::string>* errors = nullptr;
};

// Calls `each(statement)` for every line of `text` that holds words.
template <class F>
void ForEachStatement(const std::string& text, const std::string& file,
                      std::vector<std::string>& errors, F&& each);

std::vector<Statement> Statements(const std::string& text, const std::string& file,
                                  std::vector<std::string>& errors);

template <class F>
void ForEachStatement(const std::string& text, const std::string& file,
                      std::vector<std::string>& errors, F&& each) {
    for (const Statement& s : Statements(text, file, errors))
        each(s);
}

}  // namespace mapgen
