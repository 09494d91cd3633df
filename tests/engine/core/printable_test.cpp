/*
 * Checks that Printable turns arbitrary bytes into one readable line. Control characters and
 * invalid UTF-8 become escapes, valid UTF-8 stays as it is, and text over the limit is cut and
 * followed by its full size in bytes.
 */
#include "engine/core/printable.h"

#include <gtest/gtest.h>

namespace engine {

TEST(Printable, EscapesControlsAndBrokenUtf8AndCutsLongText) {
    struct Case {
        std::string in;
        std::size_t max;
        std::string out;
    };
    // The limit applies before escaping: two newlines fit a limit of 2 though they print as four
    // characters. Strings with a zero byte are given a length, or they would end there.
    const Case cases[] = {
        {"plain key", 80, "plain key"},
        {"a\nb\tc\rd", 80, "a\\nb\\tc\\rd"},
        {std::string("\x01\x1b[2J\x7f", 6), 80, "\\x01\\x1b[2J\\x7f"},
        {std::string("nul\0byte", 8), 80, "nul\\x00byte"},
        {"\xc3\xa9t\xc3\xa9 \xe4\xb8\xad", 80, "\xc3\xa9t\xc3\xa9 \xe4\xb8\xad"},  // kept as is
        {"\xff\xc3(\xe0\x80\x80", 80, "\\xff\\xc3(\\xe0\\x80\\x80"},  // broken and overlong
        {"abcdef", 3, "abc… (6 bytes)"},
        {"\n\n\n\n", 2, "\\n\\n… (4 bytes)"},
        {"\xe4\xb8\xad\xe4\xb8\xad", 1, "\xe4\xb8\xad… (6 bytes)"},  // never half a character
    };
    for (const auto& c : cases)
        EXPECT_EQ(Printable(c.in, c.max), c.out) << c.in;
}

TEST(Printable, AMegabyteOfBinaryBecomesOneShortLine) {
    std::string binary(1 << 20, '\0');
    // 131 is odd, so every run of 256 bytes holds each byte value once.
    for (std::size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 131);
    const std::string shown = Printable(binary);
    // One byte can grow to four characters, as in \x00; the 32 leaves room for the size note.
    EXPECT_LT(shown.size(), 4 * kPrintableLength + 32);
    EXPECT_EQ(shown.find('\n'), std::string::npos);
    EXPECT_NE(shown.find("(1048576 bytes)"), std::string::npos);
    for (char c : shown)
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20) << "control character left";
}

}  // namespace engine
