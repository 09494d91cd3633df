#pragma once
#include <string>

#include "src/config/config_record.h"

namespace game {

// A headwear skin; row order is the skin shop's order.
struct SkinTemplate : ConfigRecord<SkinTemplate> {
    static constexpr std::string_view kTableName = "SkinTemplate";
    int32_t TipsChapter = 0;  // chapter named by the locked label; below 1: dropped from the start
    std::string SkinName;     // text key
    std::string Prefab;       // model under "Entities/Prefabs/Headwear/"
    std::string Parent;       // child of the character that holds the model
    UnclockType en_UnclockType = UnclockType::None;
    int32_t Condition = 0;      // ads to watch or gold to pay
    std::string UnlockExplain;  // text key of the property's description
    EffectType en_EffectType = EffectType::None;
    PropertyType en_PropertyType = PropertyType::None;
    int32_t Rate = 0;  // strength of the property

    template <class Self, class V>
    static void Fields(Self& r, V&& v) {
        v("TipsChapter", r.TipsChapter);
        v("SkinName", r.SkinName);
        v("Prefab", r.Prefab);
        v("Parent", r.Parent);
        v("en_UnclockType", r.en_UnclockType);
        v("Condition", r.Condition);
        v("UnlockExplain", r.UnlockExplain);
        v("en_EffectType", r.en_EffectType);
        v("en_PropertyType", r.en_PropertyType);
        v("Rate", r.Rate);
    }
};

}  // namespace game
