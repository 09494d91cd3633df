#pragma once
#include <memory>

#include "src/config/config_record.h"
#include "src/config/string_template.h"

namespace game {

// Notification texts: a list of text keys resolved while parsing.
struct MessageTemplate : ConfigRecord<MessageTemplate> {
    static constexpr std::string_view kTableName = "MessageTemplate";
    // Text rows in list order; a key without a row leaves an empty entry in its place.
    TextRowList textList;
    // The first entry, none for an empty list.
    std::shared_ptr<const StringTemplate> text;

    template <class Self, class V>
    static void Fields(Self& r, V&& v) {
        v("textList", r.textList);
    }
    void OnParsed() { text = textList.empty() ? nullptr : textList.front(); }
};

}  // namespace game
