#pragma once
// Base-1000 large numbers: twelve groups, index 0 the lowest, group i worth
// UnitNumber x 1000^i, with the unit letters @ K M G T P E Z Y B N D (@ = plain units,
// never shown). Text forms: the cache form "50,0,0,0,0,0,0,0,0,0,0,0" (lowest first) and
// the table form "5^K.300^@" (groups in any order, missing letters 0).
// Lists shorter than twelve groups are read as if the missing groups were 0.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct ScientificCount {
    std::string UnitSymbol;
    int UnitNumber = 0;  // 0..999 when normalised
    float number = 0;    // scratch value of the multiplication
};

using LargeNumber = std::vector<ScientificCount>;

class LargeNumberController {
  public:
    static constexpr int kGroups = 12;

    static const std::map<int, std::string>& Dic_UnitKeySort();    // index -> letter
    static const std::map<std::string, int>& Dic_UnitValueSort();  // letter -> index
    static const std::map<std::string, int>& Dic_UnitPower();      // letter -> power of ten

    static LargeNumber Create();
    // Rounded to an integer and split into groups of three digits; a negative value puts its
    // sign on its highest group.
    static LargeNumber ToScientificCountForFloat(double num);
    // Group i from the i-th comma-separated integer (fewer parts, fewer groups). A part that
    // is no integer, or more than twelve parts, is logged and gives an empty list.
    static LargeNumber ToScientificCountForCache(std::string_view text);
    // The table form; with `random` each value v becomes a uniform random integer in [0, v).
    // A part that does not parse, an unknown or repeated letter is logged and gives zero.
    static LargeNumber ToScientificCountForTemp(std::string_view text, bool random);
    static std::string ToCacheText(const LargeNumber& n);

    // Short display text: 1500 -> "1.5K", 1005 -> "1.005K", 12005000 -> "12.0M", 0 -> "0".
    static std::string ToText(const LargeNumber& n);
    // ToText, also written into the label when one is given.
    static std::string ScientificCountToText(std::string* label, const LargeNumber& n);

    // 1, -1 or 0, deciding by the highest differing group.
    static int CompareTheSize(const LargeNumber& a, const LargeNumber& b);
    static int CompareTheSize(const LargeNumber& a, int b);

    static LargeNumber& AddBalance(LargeNumber& a, const LargeNumber& b);
    static LargeNumber Addition(LargeNumber a, const LargeNumber& b);
    static LargeNumber& SubBalance(LargeNumber& a, const LargeNumber& b);
    static LargeNumber Subtraction(LargeNumber a, const LargeNumber& b);
    // The subtraction of the balance: a borrow beyond the top group leaves it at 0.
    static LargeNumber& DebitSubtract(LargeNumber& a, const LargeNumber& b);
    static LargeNumber& MultiplyBalance(LargeNumber& a, float f);
    static LargeNumber Multiplication(LargeNumber a, float f);

    // "5^K" -> 5000. An unknown letter or a bad value is logged and gives 0.
    static float AnalysisPowerForString(std::string_view text);
    static void AnalysisPowerForInt(double num, double& newNum, int& power);
    // The power of the letter whose three decimal places hold num (38 when none does).
    static int GetUnitNumber(double num);
    static std::string GetUnitSymbol(double num);  // "∞" when none fits
    static int GetNewUnitSortNumber(std::string_view letter);
    static std::string GetNewUnitSortSymbol(std::string_view letter);

    // The value as a double (for hints and tests).
    static double ToDouble(const LargeNumber& n);

  private:
    static void Widen(LargeNumber& a, size_t groups);
    static LargeNumber& Subtract(LargeNumber& a, const LargeNumber& b, bool floorTopAtZero);
};

}  // namespace game
