#pragma once
// Digests and checksums: MD5, HMAC-SHA1, CRC-32.
#include <array>
#include <cstdint>
#include <string>

#include "engine/crypto/bytes.h"

namespace engine::crypto {

std::array<uint8_t, 16> Md5(ByteView data);
// 32 upper-case hexadecimal digits.
std::string Md5Hex(ByteView data);
// HMAC with SHA-1; 40 upper-case hexadecimal digits.
std::string HmacSha1Hex(ByteView data, ByteView key);
// The common CRC-32 (reflected polynomial 0xEDB88320, initial and final 0xFFFFFFFF);
// the empty input gives 0.
uint32_t Crc32(ByteView data);
uint32_t Crc32Update(uint32_t crc, ByteView data);  // start with 0 for a fresh checksum

}  // namespace engine::crypto
