/*
 * Computes MD5, HMAC-SHA1 and CRC-32 over byte views. The first two come from OpenSSL and are
 * turned into text by HexUpper; the checksum uses a table of its own, built on first use.
 */
#include "engine/crypto/digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>

namespace engine::crypto {

std::string HexUpper(ByteView bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::array<uint8_t, 16> Md5(ByteView data) {
    std::array<uint8_t, 16> out{};
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), out.data(), &size, EVP_md5(), nullptr);
    return out;
}

std::string Md5Hex(ByteView data) {
    return HexUpper(Md5(data));
}

std::string HmacSha1Hex(ByteView data, ByteView key) {
    uint8_t out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // An empty view may have a null data(), so HMAC gets a real address with length 0 and reads
    // nothing from it.
    static const uint8_t kNoKey = 0;
    HMAC(EVP_sha1(), key.empty() ? &kNoKey : key.data(), static_cast<int>(key.size()), data.data(),
         data.size(), out, &size);
    return HexUpper({out, size});
}

namespace {
// Entry n is what byte n becomes after eight single-bit steps, so the update loop can take a whole
// byte at once.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}
}  // namespace

// The first XOR undoes the final XOR of the previous call, so data can be fed in pieces:
// Crc32Update(Crc32(a), b) equals the checksum of a followed by b.
uint32_t Crc32Update(uint32_t crc, ByteView data) {
    const auto& table = CrcTable();
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (uint8_t b : data)
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t Crc32(ByteView data) {
    return Crc32Update(0, data);
}

}  // namespace engine::crypto
