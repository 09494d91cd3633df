#pragma once
// Texts of the shop screens by string-table key: the key itself when it has no row
// (a missing row shows as its key, never as nothing), "{0}" filled in, and the tip popup.
#include <string>

namespace game::shop_text {

std::string Text(const std::string& key);
std::string Text(const std::string& key, const std::string& arg0);
inline std::string Text(const std::string& key, int arg0) {
    return Text(key, std::to_string(arg0));
}
// Pops the text of `key` up as a tip.
void Tip(const std::string& key);

}  // namespace game::shop_text
