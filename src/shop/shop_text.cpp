/*
 * Looks up texts by string-table key, fills an argument into them and pops them up as tips.
 */
#include "src/shop/shop_text.h"

#include "src/app/popup_tips_panel.h"
#include "src/config/string_template.h"
#include "src/shooting/sk_tools.h"

namespace game::shop_text {

std::string Text(const std::string& key) {
    const auto rec = StringTemplate::Tem(key);
    return rec ? SKTools::GetRandomString(rec->text, false) : key;
}

std::string Text(const std::string& key, const std::string& arg0) {
    std::string s = Text(key);
    // The search resumes after the inserted text, so an argument that contains "{0}" itself cannot
    // loop forever.
    for (size_t at = s.find("{0}"); at != std::string::npos; at = s.find("{0}", at + arg0.size()))
        s.replace(at, 3, arg0);
    return s;
}

void Tip(const std::string& key) {
    PopupTipsPanel::PopupTips(Text(key));
}

}  // namespace game::shop_text
