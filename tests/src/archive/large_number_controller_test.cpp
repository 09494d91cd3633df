/*
 * Checks LargeNumberController, which holds a number as a list of three-digit groups, lowest
 * first, with unit symbols running from @ through K and M up to D. Values enter as doubles, as
 * comma-separated cache text or as table text such as 5^K.300^@, and leave as short display text,
 * cache text or a double. Between those ends the tests cover comparison, addition, subtraction and
 * multiplication, with most attention on carries, borrows and the top group, which has no group
 * above it to carry into.
 */
#include "src/archive/large_number_controller.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using L = LargeNumberController;

// Shorthand for the double route. The result has twelve groups even for 0, and a fraction is
// rounded to a whole number first.
LargeNumber Num(double v) {
    return L::ToScientificCountForFloat(v);
}
// Shorthand for the cache route. The list keeps the length it was written with, and text that does
// not parse gives an empty list.
LargeNumber Cache(std::string_view text) {
    return L::ToScientificCountForCache(text);
}

class LargeNumberTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::SetConsoleLevel(LogLevel::Error, false); }
};

TEST_F(LargeNumberTest, ToTextShortensToFiveCharactersAndAUnit) {
    // Extra digits are cut, not rounded: 999999 shows as 999.9K and not 1M, and 1000001 loses its
    // last digit and shows as plain 1M.
    const std::pair<double, const char*> cases[] = {
        {1500, "1.5K"},
        {1005, "1.005K"},
        {12005000, "12.0M"},
        {999500, "999.5K"},
        {1000000, "1M"},
        {7, "7"},
        {1230000000, "1.23G"},
        {450, "450"},
        {0, "0"},
        {999999, "999.9K"},
        {1000001, "1M"},
        {4e15, "4P"},
        {123456789012.0, "123.4G"},
    };
    for (auto [value, text] : cases)
        EXPECT_EQ(L::ToText(Num(value)), text) << value;
    EXPECT_EQ(L::ToText(Cache("0,0,0,0,0,0,0,0,0,0,0,1")), "1D");
    std::string label;
    EXPECT_EQ(L::ScientificCountToText(&label, Num(5300)), "5.3K");
    EXPECT_EQ(label, "5.3K");
    // The label pointer is optional; with null the text is only returned.
    EXPECT_EQ(L::ScientificCountToText(nullptr, Num(1)), "1");
}

TEST_F(LargeNumberTest, FloatsSplitIntoGroupsOfThreeDigits) {
    EXPECT_EQ(L::ToCacheText(Num(5300)), "300,5,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(L::ToCacheText(Num(-5300)), "300,-5,0,0,0,0,0,0,0,0,0,0") << "sign on the top group";
    // 1234.6 rounds to 1235, which splits into 235 and 1.
    EXPECT_EQ(L::ToCacheText(Num(1234.6)), "235,1,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(Num(0).size(), 12u);
    // The top group counts units of 10^33, so 1e35 puts 100 there.
    EXPECT_EQ(Num(1e35)[11].UnitNumber, 100);
    const LargeNumber fresh = L::Create();
    EXPECT_EQ(fresh[0].UnitSymbol, "@");
    EXPECT_EQ(fresh[11].UnitSymbol, "D");
}

TEST_F(LargeNumberTest, CacheAndTableFormsParseAndRefuseBadText) {
    EXPECT_EQ(L::ToCacheText(Cache("50,0,0,0,0,0,0,0,0,0,0,0")), "50,0,0,0,0,0,0,0,0,0,0,0");
    const LargeNumber shortList = Cache("1,2");
    ASSERT_EQ(shortList.size(), 2u);
    EXPECT_EQ(shortList[1].UnitSymbol, "K");
    EXPECT_EQ(L::ToDouble(L::ToScientificCountForTemp("5^K.300^@", false)), 5300);
    // Parts may come in either order, since the symbol decides the group: 5 x 1000 + 300 both
    // times.
    EXPECT_EQ(L::ToDouble(L::ToScientificCountForTemp("300^@.5^K", false)), 5300);
    EXPECT_EQ(L::ToDouble(L::ToScientificCountForTemp("2^M", false)), 2000000);

    LogCapture log;
    // Refused in turn for a letter, for no text at all, for thirteen groups where twelve is the
    // limit, and for a fraction.
    for (const char* bad : {"1,x", "", "1,2,3,4,5,6,7,8,9,10,11,12,13", "1.5"})
        EXPECT_TRUE(Cache(bad).empty()) << bad;
    // Refused in turn for a unit given twice, an unknown unit, a missing ^ and a number that is
    // not one.
    for (const char* bad : {"5^K.3^K", "5^Q", "5K", "x^@"})
        EXPECT_EQ(L::ToDouble(L::ToScientificCountForTemp(bad, false)), 0) << bad;
    // Four texts in each loop, one error for each.
    EXPECT_EQ(log.Count(LogLevel::Error), 8);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "5^K.3^K"));
}

TEST_F(LargeNumberTest, RandomTableValuesStayBelowTheirValue) {
    // A fixed seed makes the 200 draws the same on each run.
    engine::Random::InitState(7);
    bool sawNonZero = false;
    for (int i = 0; i < 200; ++i) {
        const LargeNumber n = L::ToScientificCountForTemp("5^K.300^@", true);
        EXPECT_GE(n[1].UnitNumber, 0);
        EXPECT_LT(n[1].UnitNumber, 5);
        EXPECT_LT(n[0].UnitNumber, 300);
        sawNonZero |= n[0].UnitNumber > 0;
    }
    // Without this, a generator that returned 0 each time would meet all the bounds above.
    EXPECT_TRUE(sawNonZero);
}

TEST_F(LargeNumberTest, ComparisonDecidesByTheHighestDifferingGroup) {
    // 1000 is the groups 0,1 and 999 is 999,0. The higher group decides, although the lower one is
    // larger on the other side.
    EXPECT_EQ(L::CompareTheSize(Num(1000), Num(999)), 1);
    EXPECT_EQ(L::CompareTheSize(Num(999), 1000), -1);
    EXPECT_EQ(L::CompareTheSize(Num(123456), Num(123456)), 0);
    EXPECT_EQ(L::CompareTheSize(Cache("5,1"), 1005), 0) << "a short list reads as zeros above";
    EXPECT_EQ(L::CompareTheSize(Num(2e9), Num(1999999999)), 1);
}

TEST_F(LargeNumberTest, AdditionCarriesOneGroupAtATime) {
    LargeNumber a = Cache("999,999,0,0,0,0,0,0,0,0,0,0");
    // 999 + 1 leaves 0 and carries 1, the K group does the same, and the M group ends at 1.
    L::AddBalance(a, Num(1));
    EXPECT_EQ(L::ToCacheText(a), "0,0,1,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(L::ToDouble(L::Addition(Num(1500), Num(2700))), 4200);
    LargeNumber top = L::Create();
    top[11].UnitNumber = 999;
    // Both operands are the same object, so the sum must hold up when the target is also the
    // source: 999 + 999 = 1998.
    L::AddBalance(top, top);
    EXPECT_EQ(top[11].UnitNumber, 1998) << "the top group may exceed 999";
    LargeNumber shortList = Cache("5");
    L::AddBalance(shortList, Num(2000));
    EXPECT_EQ(L::ToDouble(shortList), 2005) << "a short list grows to hold the sum";
}

TEST_F(LargeNumberTest, SubtractionBorrowsAndTheTwoFormsDifferAtTheTop) {
    EXPECT_EQ(L::ToDouble(L::Subtraction(Num(1000), Num(1))), 999);
    // The K group is 0, so the borrow has to pass through it: M drops to 0 and both lower groups
    // become 999.
    EXPECT_EQ(L::ToDouble(L::Subtraction(Num(1000000), Num(1))), 999999);
    EXPECT_EQ(L::ToDouble(L::Subtraction(Num(5300), Num(5300))), 0);
    LargeNumber a = L::Create(), b = L::Create();
    a[11].UnitNumber = 5;
    b[11].UnitNumber = 7;
    // Two copies, because both calls change their first argument and each has to start from 5 - 7.
    LargeNumber sub = a, debit = a;
    L::SubBalance(sub, b);
    L::DebitSubtract(debit, b);
    EXPECT_EQ(sub[11].UnitNumber, 5) << "SubBalance leaves the top group";
    EXPECT_EQ(debit[11].UnitNumber, 0) << "the balance's subtraction stops at 0";
}

TEST_F(LargeNumberTest, MultiplicationKeepsOneDecimalPerGroup) {
    // A fraction of a group moves down: 1500 x 0.5 gives 0.5K, or 500, plus 250, making 750. At
    // the lowest group it is dropped, so 999 x 1.1 = 1098.9 ends as 1098.
    const std::tuple<double, float, double> cases[] = {
        {1500, 2, 3000},   {1500, 0.5f, 750},     {999, 1.1f, 1098}, {2500, 1.5f, 3750},
        {1000, 0.3f, 300}, {123456, 10, 1234560}, {5, 0, 0},
    };
    for (auto [value, f, expected] : cases)
        EXPECT_EQ(L::ToDouble(L::Multiplication(Num(value), f)), expected) << value << " x " << f;
    LargeNumber top = L::Create();
    top[11].UnitNumber = 600;
    // 600 x 2 would be 1200. Multiplication caps the top group at 999, whereas addition lets it
    // grow past that.
    L::MultiplyBalance(top, 2);
    EXPECT_EQ(top[11].UnitNumber, 999) << "the top group is capped";
}

TEST_F(LargeNumberTest, PowersAndLetters) {
    EXPECT_EQ(L::AnalysisPowerForString("5^K"), 5000.0f);
    EXPECT_EQ(L::AnalysisPowerForString("3^M"), 3e6f);
    LogCapture log;
    EXPECT_EQ(L::AnalysisPowerForString("5^Q"), 0.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "5^Q"));

    // Powers come in steps of three, and anything from 0.5 to 999 gives 0. Numbers past the last
    // unit give 38, and so does exactly 0.
    const std::pair<double, int> powers[] = {{5300, 3}, {999, 0},   {1e6, 6},
                                             {0.5, 0},  {1e36, 38}, {0, 38}};
    for (auto [num, power] : powers)
        EXPECT_EQ(L::GetUnitNumber(num), power) << num;
    EXPECT_EQ(L::GetUnitSymbol(5300), "K");
    EXPECT_EQ(L::GetUnitSymbol(1e36), "∞");
    double newNum = 0;
    int power = 0;
    // The size is judged without the sign, which stays on the scaled number: -5300 becomes -5.3
    // with power 3.
    L::AnalysisPowerForInt(-5300, newNum, power);
    EXPECT_EQ(power, 3);
    EXPECT_DOUBLE_EQ(newNum, -5.3);

    EXPECT_EQ(L::GetNewUnitSortNumber("@"), 1);
    EXPECT_EQ(L::GetNewUnitSortNumber("N"), 11);
    // D is the last unit and has no successor. The number form answers -1, the same as for an
    // unknown symbol, and the symbol form below answers with empty text.
    EXPECT_EQ(L::GetNewUnitSortNumber("D"), -1);
    EXPECT_EQ(L::GetNewUnitSortNumber("Q"), -1);
    EXPECT_EQ(L::GetNewUnitSortSymbol("K"), "M");
    EXPECT_EQ(L::GetNewUnitSortSymbol("D"), "");
    EXPECT_EQ(L::Dic_UnitKeySort().at(9), "B");
    EXPECT_EQ(L::Dic_UnitValueSort().at("Y"), 8);
    EXPECT_EQ(L::Dic_UnitPower().at("D"), 33);
}

}  // namespace
}  // namespace game
