#pragma once
#include <string>

#include "src/config/config_record.h"

namespace game {

// One player-experience level; rows ascend by MaxExp.
struct ExpTemplate : ConfigRecord<ExpTemplate> {
    static constexpr std::string_view kTableName = "ExpTemplate";
    int32_t Level = 0;
    int32_t LastExp = 0;  // experience at which the unlock rewards count as reached
    int32_t MaxExp = 0;   // experience at which this level ends
    std::string GiftIcon;
    std::string UnclockGift;  // "type,value,type,value..." pairs

    template <class Self, class V>
    static void Fields(Self& r, V&& v) {
        v("Level", r.Level);
        v("LastExp", r.LastExp);
        v("MaxExp", r.MaxExp);
        v("GiftIcon", r.GiftIcon);
        v("UnclockGift", r.UnclockGift);
    }
};

}  // namespace game
