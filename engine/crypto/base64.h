#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding).
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/bytes.h"

namespace engine::crypto {

std::string Base64Encode(ByteView bytes);
// None for a text that is not Base64 (bad character, bad length or padding).
// Blanks and line breaks between groups are skipped.
std::optional<Bytes> Base64Decode(std::string_view text);

}  // namespace engine::crypto
