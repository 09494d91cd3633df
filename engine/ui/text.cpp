/*
 * Estimates a text block's size from character counts alone, without a font, and exposes the
 * text's fields to visitors.
 */
#include "engine/ui/text.h"

#include <algorithm>

namespace engine {

RAILSHOT_REGISTER_COMPONENT(Text)

namespace {
// Characters, counting a UTF-8 sequence once; wide (CJK) characters count double.
float Columns(std::string_view line) {
    float n = 0;
    for (size_t i = 0; i < line.size();) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        // The lead byte alone gives the sequence length, so a sequence cut off at the end just
        // steps past the end and stops the loop.
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        n += len >= 3 ? 1.8f : 1.0f;
        i += static_cast<size_t>(len);
    }
    return n;
}
}  // namespace

Vector2 Text::PreferredSize() const {
    float widest = 0;
    int lines = 0;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        const std::string_view line = std::string_view(text).substr(
            start, end == std::string::npos ? std::string::npos : end - start);
        widest = std::max(widest, Columns(line));
        ++lines;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // At fontSize 36 and lineSpacing 1, "Ab" gives 2 * 36 * 0.55 = 39.6 wide and 36 * 1.2 = 43.2
    // high; empty text still counts one line.
    return {widest * fontSize * 0.55f, lines * fontSize * lineSpacing * 1.2f};
}

void Text::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("text", text)("fontSize", fontSize)("alignment", alignment)("bold", bold)("lineSpacing",
                                                                                lineSpacing);
}

}  // namespace engine
