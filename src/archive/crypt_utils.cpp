/*
 * Offers digests, checksums and masked encryption over text, bytes and files, on top of the
 * engine's crypto functions. Text and files are first turned into bytes and then share the same
 * digest calls. Encryption masks the bytes, enciphers them in CBC mode and encodes the result as
 * Base64; decryption undoes these steps in reverse order. Failures come back as empty or zero
 * results instead of exceptions of its own, and the asynchronous MD5 calls also keep their latest
 * result in one shared string.
 */
#include "src/archive/crypt_utils.h"

#include <charconv>
#include <fstream>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/crypto/async_digest.h"
#include "engine/crypto/base64.h"
#include "engine/crypto/cipher.h"
#include "engine/crypto/digest.h"
#include "src/archive/encrypt_settings.h"
#include "src/archive/text_encoding.h"

namespace game {
namespace {

using namespace engine::crypto;

// Reads the whole file into memory, byte for byte. An empty file gives empty bytes, while a
// failure gives nullopt and a log line naming the calling method.
std::optional<Bytes> ReadFile(const std::string& path, const char* what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Error("CryptUtils.{}: cannot read {}", what, path);
        return std::nullopt;
    }
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        engine::Log::Error("CryptUtils.{}: cannot read {}", what, path);
        return std::nullopt;
    }
    return bytes;
}

// Holds the latest asynchronous MD5 for the whole program; a function-local static is built at
// first use.
std::string& LastMd5() {
    static std::string value;
    return value;
}

std::string Crc32Base64Of(uint32_t crc) {
    // The order is fixed to lowest byte first, whatever the machine uses. A checksum of 1 becomes
    // the bytes 01 00 00 00 and so "AQAAAA==".
    const uint8_t le[4] = {static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8),
                           static_cast<uint8_t>(crc >> 16), static_cast<uint8_t>(crc >> 24)};
    return Base64Encode(le);
}

// .NET-style ASCII: every character beyond 127 becomes '?'.
Bytes Ascii(std::string_view text) {
    // Dereferenced without a check, so it relies on EncodeText knowing the name "ascii".
    return *EncodeText(text, "ascii");
}

// Flips the bytes with the two mask settings; false (logged) when they are not set.
bool Mask(Bytes& bytes) {
    const auto& s = EncryptSettings::Instance();
    if (!s.MaskEven || !s.MaskOdd) {
        engine::Log::Error("CryptUtils: the mask settings MaskEven and MaskOdd of {} are not set",
                           EncryptSettings::kResource);
        return false;
    }
    // XOR undoes itself, so sealing and opening share this function: 0x41 with a mask of 0x0F
    // gives 0x4E, and the same mask gives 0x41 again. The position decides which mask applies, so
    // the bytes must keep their order and start at index 0.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] ^= static_cast<uint8_t>(i % 2 == 0 ? *s.MaskEven : *s.MaskOdd);
    return true;
}

// Masks before enciphering, because OpenMasked removes the mask last. Missing mask settings or a
// cipher error are logged and give an empty string.
std::string SealMasked(Cipher cipher, std::string_view content, std::string_view pw,
                       std::string_view iv) {
    Bytes data = ToBytes(content);
    if (!Mask(data)) return {};
    std::string error;
    const auto out = Encrypt(cipher, CipherMode::Cbc, Ascii(pw), Ascii(iv), data, &error);
    if (!out) {
        engine::Log::Error("CryptUtils.Encrypt: {}", error);
        return {};
    }
    return Base64Encode(*out);
}

// Mirrors SealMasked and needs the same cipher, password, iv and mask settings. Bad Base64 or a
// failed decryption gives an empty string without a log line here.
std::string OpenMasked(Cipher cipher, std::string_view content, std::string_view pw,
                       std::string_view iv) {
    const auto bytes = Base64Decode(content);
    if (!bytes) return {};
    auto out = Decrypt(cipher, CipherMode::Cbc, Ascii(pw), Ascii(iv), *bytes);
    if (!out || !Mask(*out)) return {};
    return ToText(*out);
}

// Takes a letter or a whole decimal number. Text left over after the number, as in "1x", is
// refused and logged. A number outside the enumeration is still cast, and the switches in Encrypt
// and Decrypt then answer it with an empty string.
std::optional<EncryptType> ParseType(std::string_view type) {
    if (type == "C") return EncryptType::C;
    if (type == "T") return EncryptType::T;
    if (type == "N") return EncryptType::N;
    int n = 0;
    const auto [end, ec] = std::from_chars(type.data(), type.data() + type.size(), n);
    if (ec == std::errc() && end == type.data() + type.size()) return static_cast<EncryptType>(n);
    engine::Log::Error("CryptUtils: \"{}\" names no encryption type", type);
    return std::nullopt;
}

}  // namespace

std::string CryptUtils::Md5(ByteView bytes) {
    return Md5Hex(bytes);
}
std::string CryptUtils::Md5(std::string_view text) {
    return Md5Hex(AsBytes(text));
}
std::string CryptUtils::Md5(std::string_view text, std::string_view encoding) {
    const auto bytes = EncodeText(text, encoding);
    // An encoding that EncodeText cannot serve gives an empty string, which no real digest equals.
    return bytes ? Md5Hex(*bytes) : std::string();
}

std::string CryptUtils::Md5FromFile(const std::string& path) {
    const auto bytes = ReadFile(path, "Md5FromFile");
    return bytes ? Md5Hex(*bytes) : std::string();
}

// Stores the result before calling back, so a callback that reads lastMd5Value sees its own
// digest. The callback may be empty; the stored value is updated all the same.
void CryptUtils::Md5Asyn(Bytes bytes, OnMd5 onFinished) {
    AsyncDigest::Md5(std::move(bytes),
                     [onFinished = std::move(onFinished)](const std::string& md5) {
                         LastMd5() = md5;
                         if (onFinished) onFinished(md5);
                     });
}

// The file is read on the calling thread before this returns, so a large one blocks the caller;
// just the digest is left to AsyncDigest. A file that cannot be read answers with an empty string
// and leaves lastMd5Value unchanged.
void CryptUtils::Md5FromFileAsyn(const std::string& path, OnMd5 onFinished) {
    auto bytes = ReadFile(path, "Md5FromFileAsyn");
    if (!bytes) {
        // Still answered between frames, like every other digest.
        engine::MainThread::Post([onFinished = std::move(onFinished)] {
            if (onFinished) onFinished(std::string());
        });
        return;
    }
    Md5Asyn(std::move(*bytes), std::move(onFinished));
}

// Returns a reference to the shared string, which the next finished digest overwrites; copy it to
// keep it.
const std::string& CryptUtils::lastMd5Value() {
    return LastMd5();
}

uint32_t CryptUtils::CRC32(ByteView bytes) {
    return Crc32(bytes);
}
uint32_t CryptUtils::CRC32(std::string_view text) {
    return Crc32(AsBytes(text));
}
uint32_t CryptUtils::CRC32(std::string_view text, std::string_view encoding) {
    const auto bytes = EncodeText(text, encoding);
    // A failed encoding gives 0, which is also the checksum of empty input, so 0 alone does not
    // tell the two apart.
    return bytes ? Crc32(*bytes) : 0;
}
uint32_t CryptUtils::CRC32FromFile(const std::string& path) {
    const auto bytes = ReadFile(path, "CRC32FromFile");
    return bytes ? Crc32(*bytes) : 0;
}
std::string CryptUtils::CRC32Base64(ByteView bytes) {
    return Crc32Base64Of(CRC32(bytes));
}
std::string CryptUtils::CRC32Base64(std::string_view text) {
    return Crc32Base64Of(CRC32(text));
}
std::string CryptUtils::CRC32Base64(std::string_view text, std::string_view encoding) {
    // The 0 of a failed encoding is encoded like any checksum, so the result is then "AAAAAA=="
    // and not an empty string. The file variant below behaves the same way.
    return Crc32Base64Of(CRC32(text, encoding));
}
std::string CryptUtils::CRC32Base64FromFile(const std::string& path) {
    return Crc32Base64Of(CRC32FromFile(path));
}

// C stands for Triple DES and T for AES; apart from the cipher the two pairs of methods work
// alike.
std::string CryptUtils::EncryptC(std::string_view content, std::string_view pw,
                                 std::string_view iv) {
    return SealMasked(Cipher::TripleDes, content, pw, iv);
}
std::string CryptUtils::DecryptC(std::string_view content, std::string_view pw,
                                 std::string_view iv) {
    return OpenMasked(Cipher::TripleDes, content, pw, iv);
}
std::string CryptUtils::EncryptT(std::string_view content, std::string_view pw,
                                 std::string_view iv) {
    return SealMasked(Cipher::Aes, content, pw, iv);
}
std::string CryptUtils::DecryptT(std::string_view content, std::string_view pw,
                                 std::string_view iv) {
    return OpenMasked(Cipher::Aes, content, pw, iv);
}

// The other overloads turn their type into the enumeration and end here. Type N returns the
// content as it came, with no mask, cipher or Base64.
std::string CryptUtils::Encrypt(std::string_view content, std::string_view pw, std::string_view iv,
                                EncryptType type) {
    switch (type) {
        case EncryptType::C:
            return EncryptC(content, pw, iv);
        case EncryptType::T:
            return EncryptT(content, pw, iv);
        case EncryptType::N:
            return std::string(content);
    }
    return {};
}
std::string CryptUtils::Encrypt(std::string_view content, std::string_view pw, std::string_view iv,
                                int type) {
    return Encrypt(content, pw, iv, static_cast<EncryptType>(type));
}
std::string CryptUtils::Encrypt(std::string_view content, std::string_view pw, std::string_view iv,
                                std::string_view type) {
    const auto t = ParseType(type);
    return t ? Encrypt(content, pw, iv, *t) : std::string();
}

// The type is not stored in the sealed text, so the caller has to pass the one used for Encrypt.
std::string CryptUtils::Decrypt(std::string_view content, std::string_view pw, std::string_view iv,
                                EncryptType type) {
    switch (type) {
        case EncryptType::C:
            return DecryptC(content, pw, iv);
        case EncryptType::T:
            return DecryptT(content, pw, iv);
        case EncryptType::N:
            return std::string(content);
    }
    return {};
}
std::string CryptUtils::Decrypt(std::string_view content, std::string_view pw, std::string_view iv,
                                int type) {
    return Decrypt(content, pw, iv, static_cast<EncryptType>(type));
}
std::string CryptUtils::Decrypt(std::string_view content, std::string_view pw, std::string_view iv,
                                std::string_view type) {
    const auto t = ParseType(type);
    return t ? Decrypt(content, pw, iv, *t) : std::string();
}

}  // namespace game
