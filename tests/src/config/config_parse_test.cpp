/*
 * Pins down how single config values are read from text: splitting, integers, floats, booleans and
 * enums. Mostly each test walks a list of text and expected value pairs and prints the text on a
 * mismatch. The common rule is that unreadable text gives a neutral value (0, false or None)
 * rather than an error or a partly read number.
 */
#include "src/config/config_parse.h"

#include <gtest/gtest.h>

#include <limits>

#include "src/config/config_enums.h"

namespace game {
namespace {

TEST(ConfigSplit, KeepsEveryEmptyPiece) {
    using V = std::vector<std::string_view>;
    // Empty text still gives one piece, not an empty list.
    EXPECT_EQ(SplitKeepEmpty("", "%-%"), V{""});
    EXPECT_EQ(SplitKeepEmpty("a%-%", "%-%"), (V{"a", ""}));
    // Two separators make three pieces, two of them empty.
    EXPECT_EQ(SplitKeepEmpty("%^%%^%b", "%^%"), (V{"", "", "b"}));
    // Nothing around the separators is trimmed, line breaks included.
    EXPECT_EQ(SplitKeepEmpty(" a %-%\nb", "%-%"), (V{" a ", "\nb"}));
}

TEST(ConfigInt, ReadsSignedDecimalsWithSpaceAroundAndZeroOtherwise) {
    // The whole text has to be a number: "5x" gives 0, not 5. The limits of 32 bits are read
    // exactly, and one past the top, 2147483648, gives 0 instead of clamping or wrapping.
    const std::pair<const char*, int32_t> cases[] = {
        {"5", 5},
        {" -7 ", -7},
        {"+3", 3},
        {"\t12\n", 12},
        {"", 0},
        {"abc", 0},
        {"1.5", 0},
        {"5x", 0},
        {"- 5", 0},
        {"+-5", 0},
        {"0x10", 0},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", 0},
        {"99999999999999999999", 0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseConfigInt(text), expected) << text;
}

TEST(ConfigFloat, ReadsDecimalsWithExponentAndZeroOtherwise) {
    // "1e50" is a well-formed number but too large for a float, so it gives 0 rather than
    // infinity. A comma is not taken as a decimal point.
    const std::pair<const char*, float> cases[] = {
        {"0.5", 0.5f}, {"", 0.0f},     {" -1.5e2 ", -150.0f}, {"+2", 2.0f},  {".25", 0.25f},
        {"3.", 3.0f},  {"abc", 0.0f},  {"1.5x", 0.0f},        {"1,5", 0.0f}, {"inf", 0.0f},
        {"nan", 0.0f}, {"1e50", 0.0f}, {"0x1p3", 0.0f},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_FLOAT_EQ(ParseConfigFloat(text), expected) << text;
}

TEST(ConfigBool, ReadsTrueAndFalseInAnyCase) {
    const std::pair<const char*, bool> cases[] = {
        {"True", true},   {"true", true}, {" TRUE\t", true}, {"False", false},
        {"false", false}, {"", false},    {"1", false},      {"yes", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseConfigBool(text), expected) << text;
}

TEST(ConfigEnum, ReadsExactMemberNamesOrMemberValues) {
    // Names are case sensitive, unlike booleans, so "gold" is None while " Gold " only needs its
    // spaces trimmed. A number has to be the value of a member, and 7 is not.
    const std::pair<const char*, UnclockType> cases[] = {
        {"Gold", UnclockType::Gold},     {" Gold ", UnclockType::Gold},
        {"gold", UnclockType::None},     {"", UnclockType::None},
        {"1", UnclockType::Gold},        {"Quantity", UnclockType::Quantity},
        {"-1", UnclockType::None},       {"7", UnclockType::None},
        {"Ads,Gold", UnclockType::None},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseEnum<UnclockType>(text), expected) << text;
    EXPECT_EQ(ParseEnum<UnlockConditions>("Level"), UnlockConditions::Level);
    EXPECT_EQ(ParseEnum<UnlockConditions>("Levle"), UnlockConditions::None);
}

TEST(ConfigEnum, QuantityCountsTheMembersAfterNone) {
    EXPECT_EQ(static_cast<int>(PropertyType::Quantity), 11);
    EXPECT_EQ(static_cast<int>(SightType::Quantity), 6);
    EXPECT_EQ(static_cast<int>(ShotType::Quantity), 4);
    EXPECT_EQ(EnumName(PropertyType::TD), "TD");
    // A value without a member is named by its number.
    EXPECT_EQ(EnumName(static_cast<PropertyType>(42)), "42");
    // Takes each name through the parser and back, so a name that led to another member would show
    // up here.
    for (const auto& [name, member] : EnumTraits<PropertyType>::kMembers)
        EXPECT_EQ(ParseEnum<PropertyType>(name), member) << name;
}

}  // namespace
}  // namespace game
