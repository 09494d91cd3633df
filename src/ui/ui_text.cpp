/*
 * Prepares and sets interface texts: SetText first has GetRandomString choose a variant, then
 * turns the line break marks of the chosen piece into real ones.
 */
#include "src/ui/ui_text.h"

#include <vector>

#include "engine/core/random.h"
#include "engine/ui/text.h"

namespace game {

std::string UIText::GetRandomString(const std::string& str, bool random) {
    if (!random) return str;
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = str.find("|||", start);
        // "a|||b" gives "a" and "b". An empty string still gives one empty piece, so there is
        // something to pick from below.
        pieces.push_back(
            str.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 3;
    }
    return pieces[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pieces.size())))];
}

void UIText::SetText(engine::Text* text, const std::string& value, bool random) {
    if (!text) return;
    const std::string s = GetRandomString(value, random);
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // The bound check leaves a lone backslash at the very end as it is.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    text->text = std::move(out);
}

}  // namespace game
