#pragma once
// Quoting outside data in messages: a key or value read from a file may be a megabyte
// of binary, so messages show a short, escaped excerpt of it instead of the raw bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t kPrintableLength = 80;

// `text` with control characters and bytes that are not UTF-8 escaped ("\n", "\t", "\x01"),
// cut after `maxChars` shown characters with "…" and the full length in bytes.
std::string Printable(std::string_view text, std::size_t maxChars = kPrintableLength);

}  // namespace engine
