/*
 * Declares four plain record types, each bound to its table by kTableName and to ConfigRecord by
 * passing itself as the template argument. Fields walks the members in order and hands the visitor
 * a key and a reference for each, so one list serves whatever a visitor does with a record.
 * Nothing is computed or checked here. A new member needs its line in Fields as well as its
 * declaration, or visitors do not see it.
 */
#pragma once
// Tables loaded and kept for content; no behaviour of the game reads their fields.
#include <string>

#include "src/config/config_record.h"

namespace game {

struct AwardTemplate : ConfigRecord<AwardTemplate> {
    static constexpr std::string_view kTableName = "AwardTemplate";
    int32_t AwardLevel = 0;
    int32_t Probability = 0;
    std::string ModelName;
    int32_t Rank = 0;
    std::string AwardModel;
    // The price, gift and earnings members are text, so a reader would have to parse them first,
    // unlike the float coefficients below.
    std::string SellPrice;
    std::string SellPriceFloating;
    std::string GiftGold;
    std::string Earnings;
    int32_t Exp = 0;
    float AdsPriceSpread = 0;
    float OneStarDiscount = 0;
    int32_t LevelCoefficientA = 0;
    int32_t LevelCoefficientB = 0;
    float SellPriceCoefficient = 0;
    float EarningsCoefficient = 0;

    // Self is deduced with the constness of the record passed in, so the same list serves reading
    // and writing.
    template <class Self, class V>
    static void Fields(Self& r, V&& v) {
        v("AwardLevel", r.AwardLevel);
        v("Probability", r.Probability);
        v("ModelName", r.ModelName);
        v("Rank", r.Rank);
        v("AwardModel", r.AwardModel);
        v("SellPrice", r.SellPrice);
        v("SellPriceFloating", r.SellPriceFloating);
        v("GiftGold", r.GiftGold);
        v("Earnings", r.Earnings);
        v("Exp", r.Exp);
        v("AdsPriceSpread", r.AdsPriceSpread);
        v("OneStarDiscount", r.OneStarDiscount);
        v("LevelCoefficientA", r.LevelCoefficientA);
        v("LevelCoefficientB", r.LevelCoefficientB);
        v("SellPriceCoefficient", r.SellPriceCoefficient);
        v("EarningsCoefficient", r.EarningsCoefficient);
    }
};

struct PasswordTemplate : ConfigRecord<PasswordTemplate> {
    static constexpr std::string_view kTableName = "PasswordTemplate";
    // Nothing here ties this to the members PasswordA to PasswordD: Fields visits those four
    // whatever it holds.
    int32_t PasswordCount = 0;
    std::string HintConundrum;
    int32_t PasswordA = 0;
    int32_t PasswordB = 0;
    int32_t PasswordC = 0;
    int32_t PasswordD = 0;

    template <class Self, class V>
    static void Fields(Self& r, V&& v) {
        v("PasswordCount", r.PasswordCount);
        v("HintConundrum", r.HintConundrum);
        v("PasswordA", r.PasswordA);
        v("PasswordB", r.PasswordB);
        v("PasswordC", r.PasswordC);
        v("PasswordD", r.PasswordD);
    }
};

struct PendantTemplate : ConfigRecord<PendantTemplate> {
    static constexpr std::string_view kTableName = "PendantTemplate";
    int32_t PendantIndex = 0;
    std::string PendantName;
    std::string PendantDescription;
    std::string PendantPrefab;
    int32_t Condition = 0;

    template <class Self, class V>
    static void Fields(Self& r, V&& v) {
        // The key is a literal of its own: renaming a member leaves the key unchanged until the
        // string is edited too.
        v("PendantIndex", r.PendantIndex);
        v("PendantName", r.PendantName);
        v("PendantDescription", r.PendantDescription);
        v("PendantPrefab", r.PendantPrefab);
        v("Condition", r.Condition);
    }
};

struct SignInTemplate : ConfigRecord<SignInTemplate> {
    static constexpr std::string_view kTableName = "SignInTemplate";
    int32_t Level = 0;
    std::string Name;
    std::string RewardType;
    int32_t RewardCount = 0;
    std::string RewardKey;

    template <class Self, class V>
    static void Fields(Self& r, V&& v) {
        v("Level", r.Level);
        v("Name", r.Name);
        v("RewardType", r.RewardType);
        v("RewardCount", r.RewardCount);
        v("RewardKey", r.RewardKey);
    }
};

}  // namespace game
