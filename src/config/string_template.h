#pragma once
#include <string>

#include "src/config/config_record.h"

namespace game {

// An interface text by key; may hold "{0}" for a number and "|||" between variants.
struct StringTemplate : ConfigRecord<StringTemplate> {
    static constexpr std::string_view kTableName = "StringTemplate";
    std::string text;

    template <class Self, class V>
    static void Fields(Self& r, V&& v) {
        v("text", r.text);
    }
};

}  // namespace game
