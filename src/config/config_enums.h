/*
 * Gives the enumerations a compile-time list of their member names and values, and converts in
 * both directions through it. EnumName searches the list by value, while TryParseEnum hands it to
 * one shared text parser, and ParseEnum adds a fallback of -1. The GameEnum concept admits only
 * enumerations that have such a list. An enumeration and its list are written separately and have
 * to be kept in step by hand.
 */
#pragma once
// Enumerations whose member names stand in the configuration tables or that several
// subsystems share. Values are the numbers the members stand for; `None` is -1 on
// every enumeration read from a table.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace game {

// Where an enumeration has Quantity, it equals the number of members between None and itself, here
// 2 for Ads and Gold. A new member goes before it and Quantity moves up by one.
enum class UnclockType : int { None = -1, Ads = 0, Gold = 1, Quantity = 2 };
// Has no member besides None and the count, so Quantity is 0.
enum class EffectType : int { None = -1, Quantity = 0 };
// Tables may give a member by its decimal value as well as by name, so renumbering members changes
// what existing table text means.
enum class PropertyType : int {
    None = -1,
    ATK = 0,
    DAP = 1,
    DEF = 2,
    FIRE = 3,
    GE = 4,
    GOD = 5,
    HEAL = 6,
    HP = 7,
    ICE = 8,
    SK = 9,
    TD = 10,
    Quantity = 11
};
enum class SightType : int {
    None = -1,
    Common = 0,
    Holographic = 1,
    Parabola = 2,
    Rectangle = 3,
    Sniperscope = 4,
    Throw = 5,
    Quantity = 6
};
// Shares some names with SightType but not always their numbers: Throw is 3 here and 5 there.
// Converting between the two by value would mix members up.
enum class ShotType : int {
    None = -1,
    Common = 0,
    Grapeshot = 1,
    Parabola = 2,
    Throw = 3,
    Quantity = 4
};
enum class UnlockConditions : int { None = -1, Ads = 0, Level = 1, Quantity = 2 };
// Not the same as UnlockConditions above, despite the one-letter difference. It has no None, so
// read it with TryParseEnum; the -1 that ParseEnum falls back to is no member here.
enum class UnlockCondition : int {
    BulletKill = 0,
    HeadShotKill = 1,
    ExplodeKill = 2,
    RPGKill = 3,
    FallKill = 4,
    BounsKill = 5,
    PassChapter = 6,
    Destruction = 7,
    MoneyMaker = 8
};
enum class MapType : int { Land = 0, Air = 1 };
enum class EnemyType : int { Land = 0, Air = 1, Helicopter = 2 };

// Member names and values of one enumeration, in declaration order.
template <class E>
struct EnumTraits;

// Takes variable arguments because the braces around each pair do not shield its comma from the
// preprocessor. EnumTraits itself is only declared, so an enumeration without this specialization
// fails the GameEnum concept instead of compiling with an empty list.
#define GAME_ENUM_TRAITS(E, ...)                                                    \
    template <>                                                                     \
    struct EnumTraits<E> {                                                          \
        static constexpr std::pair<std::string_view, E> kMembers[] = {__VA_ARGS__}; \
    };

// A member left out of its list still compiles, but EnumName then prints its number and the parser
// knows neither its name nor its value. None and Quantity are listed too, so both words are
// accepted in table text.
GAME_ENUM_TRAITS(UnclockType, {"None", UnclockType::None}, {"Ads", UnclockType::Ads},
                 {"Gold", UnclockType::Gold}, {"Quantity", UnclockType::Quantity})
GAME_ENUM_TRAITS(EffectType, {"None", EffectType::None}, {"Quantity", EffectType::Quantity})
GAME_ENUM_TRAITS(PropertyType, {"None", PropertyType::None}, {"ATK", PropertyType::ATK},
                 {"DAP", PropertyType::DAP}, {"DEF", PropertyType::DEF},
                 {"FIRE", PropertyType::FIRE}, {"GE", PropertyType::GE}, {"GOD", PropertyType::GOD},
                 {"HEAL", PropertyType::HEAL}, {"HP", PropertyType::HP}, {"ICE", PropertyType::ICE},
                 {"SK", PropertyType::SK}, {"TD", PropertyType::TD},
                 {"Quantity", PropertyType::Quantity})
GAME_ENUM_TRAITS(SightType, {"None", SightType::None}, {"Common", SightType::Common},
                 {"Holographic", SightType::Holographic}, {"Parabola", SightType::Parabola},
                 {"Rectangle", SightType::Rectangle}, {"Sniperscope", SightType::Sniperscope},
                 {"Throw", SightType::Throw}, {"Quantity", SightType::Quantity})
GAME_ENUM_TRAITS(ShotType, {"None", ShotType::None}, {"Common", ShotType::Common},
                 {"Grapeshot", ShotType::Grapeshot}, {"Parabola", ShotType::Parabola},
                 {"Throw", ShotType::Throw}, {"Quantity", ShotType::Quantity})
GAME_ENUM_TRAITS(UnlockConditions, {"None", UnlockConditions::None}, {"Ads", UnlockConditions::Ads},
                 {"Level", UnlockConditions::Level}, {"Quantity", UnlockConditions::Quantity})
GAME_ENUM_TRAITS(UnlockCondition, {"BulletKill", UnlockCondition::BulletKill},
                 {"HeadShotKill", UnlockCondition::HeadShotKill},
                 {"ExplodeKill", UnlockCondition::ExplodeKill},
                 {"RPGKill", UnlockCondition::RPGKill}, {"FallKill", UnlockCondition::FallKill},
                 {"BounsKill", UnlockCondition::BounsKill},
                 {"PassChapter", UnlockCondition::PassChapter},
                 {"Destruction", UnlockCondition::Destruction},
                 {"MoneyMaker", UnlockCondition::MoneyMaker})
GAME_ENUM_TRAITS(MapType, {"Land", MapType::Land}, {"Air", MapType::Air})
GAME_ENUM_TRAITS(EnemyType, {"Land", EnemyType::Land}, {"Air", EnemyType::Air},
                 {"Helicopter", EnemyType::Helicopter})

#undef GAME_ENUM_TRAITS

template <class E>
concept GameEnum = requires {
    EnumTraits<E>::kMembers;
};

// The member's name; a value that is no member gives its decimal number.
template <GameEnum E>
std::string EnumName(E value) {
    // Returns the first match, so if two members ever shared a value, the one listed earlier would
    // supply the name.
    for (const auto& [name, member] : EnumTraits<E>::kMembers)
        if (member == value) return std::string(name);
    // Keeps odd values visible instead of failing: a MapType holding 7 gives "7".
    return std::to_string(static_cast<int>(value));
}

// Table rule: the exact (case-sensitive) member name or a member's decimal value, with
// white space around allowed. Anything else is no member.
std::optional<int> ParseEnumValue(std::string_view text,
                                  const std::pair<std::string_view, int>* members, size_t count);

// Tells bad text apart from a real None, which ParseEnum cannot do. For UnclockType, "Gold" and
// "1" both give Gold, while "gold" gives nothing.
template <GameEnum E>
std::optional<E> TryParseEnum(std::string_view text) {
    constexpr size_t n = std::size(EnumTraits<E>::kMembers);
    // The pairs are copied with plain int values so that ParseEnumValue can be one ordinary
    // function rather than a template instantiated for each enumeration.
    std::array<std::pair<std::string_view, int>, n> members{};
    for (size_t i = 0; i < n; ++i)
        members[i] = {EnumTraits<E>::kMembers[i].first,
                      static_cast<int>(EnumTraits<E>::kMembers[i].second)};
    if (auto v = ParseEnumValue(text, members.data(), n)) return static_cast<E>(*v);
    return std::nullopt;
}

// For the enumerations with `None`: a field that is no member reads as None (-1).
template <GameEnum E>
E ParseEnum(std::string_view text) {
    // For example, "Bow" read as a ShotType gives None, the same result as the text "None" or
    // "-1".
    return TryParseEnum<E>(text).value_or(static_cast<E>(-1));
}

}  // namespace game
