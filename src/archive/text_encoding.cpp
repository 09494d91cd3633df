/*
 * Turns UTF-8 text into the bytes of a named encoding. The name is lowered first, UTF-8 is copied
 * through, and the other encodings are written from code points that Decode produces. No byte
 * order mark is put in front of the UTF-16 and UTF-32 forms.
 */
#include "src/archive/text_encoding.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace game {
namespace {

// Code points of a UTF-8 text; a broken sequence reads as U+FFFD.
std::vector<char32_t> Decode(std::string_view s) {
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // `extra` counts the continuation bytes and `least` is the smallest code point that needs
        // this length. The bytes C3 A9 give extra 1 and cp 3, then (3 << 6) | 0x29 = 0xE9.
        size_t extra = 0;
        char32_t cp = 0, least = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, cp = b & 0x1F, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, cp = b & 0x0F, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, cp = b & 0x07, least = 0x10000;
        } else {
            // A stray continuation byte, or a lead byte of F8 and above, is replaced on its own.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The last continuation byte must lie inside the text; this keeps the loop from reading
        // past the end.
        bool ok = i + extra < s.size();
        for (size_t k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Refuses overlong forms (C0 80 would give 0, below 0x80), surrogates and values past the
        // Unicode range. Only the lead byte is skipped, so the bytes after it are looked at again:
        // C3 41 gives U+FFFD and then "A".
        if (!ok || cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

void Put16(engine::crypto::Bytes& out, char32_t unit, bool big) {
    const auto hi = static_cast<uint8_t>(unit >> 8), lo = static_cast<uint8_t>(unit);
    out.push_back(big ? hi : lo);
    out.push_back(big ? lo : hi);
}

}  // namespace

std::optional<engine::crypto::Bytes> EncodeText(std::string_view utf8, std::string_view encoding) {
    std::string name(encoding);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    using engine::crypto::Bytes;
    // Copied without decoding, so a broken sequence keeps its bytes here, while the other
    // encodings see U+FFFD for it.
    if (name == "utf-8" || name == "utf8") return Bytes(utf8.begin(), utf8.end());
    Bytes out;
    const auto points = Decode(utf8);
    if (name == "ascii" || name == "us-ascii") {
        for (char32_t cp : points)
            out.push_back(cp < 0x80 ? static_cast<uint8_t>(cp) : '?');
    } else if (name == "latin1" || name == "iso-8859-1") {
        for (char32_t cp : points)
            out.push_back(cp < 0x100 ? static_cast<uint8_t>(cp) : '?');
    } else if (name == "utf-16" || name == "unicode" || name == "utf-16le" || name == "utf-16be" ||
               name == "bigendianunicode") {
        const bool big = name == "utf-16be" || name == "bigendianunicode";
        for (char32_t cp : points) {
            if (cp < 0x10000) {
                Put16(out, cp, big);
            } else {
                // Characters above U+FFFF become a surrogate pair, high half first. U+1F600 leaves
                // 0xF600 after the subtraction, which gives D83D and DE00.
                Put16(out, 0xD800 + ((cp - 0x10000) >> 10), big);
                Put16(out, 0xDC00 + ((cp - 0x10000) & 0x3FF), big);
            }
        }
    } else if (name == "utf-32" || name == "utf-32le") {
        for (char32_t cp : points)
            for (int k = 0; k < 4; ++k)
                out.push_back(static_cast<uint8_t>(cp >> (8 * k)));
    } else {
        engine::Log::Error("text encoding \"{}\" is not known", encoding);
        return std::nullopt;
    }
    return out;
}

}  // namespace game
