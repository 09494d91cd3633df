#pragma once
// Text to bytes in a named encoding, for digests of texts: "utf-8" (the default), "ascii"
// (other characters become '?'), "utf-16"/"unicode" (little-endian), "utf-16be"/
// "bigendianunicode", "utf-32" (little-endian) and "latin1"/"iso-8859-1". Names ignore case.
#include <optional>
#include <string_view>

#include "engine/crypto/bytes.h"

namespace game {

// None (and an error naming the encoding) for an encoding not in the list.
std::optional<engine::crypto::Bytes> EncodeText(std::string_view utf8, std::string_view encoding);

}  // namespace game
