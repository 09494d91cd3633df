/*
 * Builds a short readable excerpt of arbitrary bytes: Printable walks the text and asks Utf8Length
 * whether a high byte starts a sequence that can be copied whole.
 */
#include "engine/core/printable.h"

namespace engine {
namespace {

// Length of the well-formed UTF-8 sequence starting at `at`, or 0.
std::size_t Utf8Length(std::string_view s, std::size_t at) {
    // Lead bytes 0xc0 and 0xc1 could only start overlong forms, so two-byte sequences begin at
    // 0xc2.
    const auto b = static_cast<unsigned char>(s[at]);
    std::size_t n = 0;
    if (b >= 0xc2 && b <= 0xdf)
        n = 2;
    else if (b >= 0xe0 && b <= 0xef)
        n = 3;
    else if (b >= 0xf0 && b <= 0xf4)
        n = 4;
    // A sequence cut off by the end of the text is refused before its later bytes are read.
    if (n == 0 || at + n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[at + i]) & 0xc0) != 0x80) return 0;
    const auto b1 = static_cast<unsigned char>(s[at + 1]);
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((b == 0xe0 && b1 < 0xa0) || (b == 0xed && b1 > 0x9f) || (b == 0xf0 && b1 < 0x90) ||
        (b == 0xf4 && b1 > 0x8f))
        return 0;
    return n;
}

}  // namespace

std::string Printable(std::string_view text, std::size_t maxChars) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    std::size_t shown = 0;
    std::size_t at = 0;
    while (at < text.size() && shown < maxChars) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            ++at;
        } else if (c == '\n') {
            out += "\\n";
            ++at;
        } else if (c == '\t') {
            out += "\\t";
            ++at;
        } else if (c == '\r') {
            out += "\\r";
            ++at;
        } else if (const std::size_t n = c >= 0x80 ? Utf8Length(text, at) : 0; n > 0) {
            out.append(text.substr(at, n));
            at += n;
        } else {
            // Escapes one byte and steps by one, so decoding resumes at the very next byte; 0x07
            // comes out as \x07.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
            ++at;
        }
        // An escape or a multi-byte sequence counts as one, so the result can exceed `maxChars`
        // bytes.
        ++shown;
    }
    if (at < text.size()) out += "… (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace engine
