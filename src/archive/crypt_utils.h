#pragma once
// Digests, checksums and the two-step ciphers. The asynchronous MD5 is what the
// cross-promotion download check uses; the rest is kept for tools.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/crypto/bytes.h"

namespace game {

enum class EncryptType { C = 1, T = 2, N = 3 };

class CryptUtils {
  public:
    using ByteView = engine::crypto::ByteView;
    using Bytes = engine::crypto::Bytes;
    using OnMd5 = std::function<void(const std::string& md5)>;

    // MD5 as 32 upper-case hexadecimal digits. Texts are UTF-8 unless an encoding is named
    // (see text_encoding.h); an unknown encoding or unreadable file gives the empty text, logged.
    static std::string Md5(ByteView bytes);
    static std::string Md5(std::string_view text);
    static std::string Md5(std::string_view text, std::string_view encoding);
    static std::string Md5FromFile(const std::string& path);

    // Reads the file here, hashes it on a worker thread and calls `onFinished` on the main
    // thread with the digest (the empty text when the file cannot be read). Each call gets
    // its own result even when several run at once.
    static void Md5FromFileAsyn(const std::string& path, OnMd5 onFinished);
    static void Md5Asyn(Bytes bytes, OnMd5 onFinished);
    // The digest delivered last (main thread).
    static const std::string& lastMd5Value();

    // CRC-32 (0 for the empty input and for an unreadable file, logged).
    static uint32_t CRC32(ByteView bytes);
    static uint32_t CRC32(std::string_view text);
    static uint32_t CRC32(std::string_view text, std::string_view encoding);
    static uint32_t CRC32FromFile(const std::string& path);
    // Base64 of the checksum's four bytes, least significant first.
    static std::string CRC32Base64(ByteView bytes);
    static std::string CRC32Base64(std::string_view text);
    static std::string CRC32Base64(std::string_view text, std::string_view encoding);
    static std::string CRC32Base64FromFile(const std::string& path);

    // C: masked Triple DES (CBC, PKCS7, key 16 or 24 ASCII characters, IV 8); T: the same
    // with AES (key 16, 24 or 32, IV 16); N: the content unchanged. Output Base64. Any other
    // type, a wrong key or IV size, or a failed decryption gives the empty text.
    static std::string Encrypt(std::string_view content, std::string_view pw, std::string_view iv,
                               EncryptType type);
    static std::string Encrypt(std::string_view content, std::string_view pw, std::string_view iv,
                               int type);
    // The type by member name ("C", "T", "N") or by its number ("1").
    static std::string Encrypt(std::string_view content, std::string_view pw, std::string_view iv,
                               std::string_view type);
    static std::string Decrypt(std::string_view content, std::string_view pw, std::string_view iv,
                               EncryptType type);
    static std::string Decrypt(std::string_view content, std::string_view pw, std::string_view iv,
                               int type);
    static std::string Decrypt(std::string_view content, std::string_view pw, std::string_view iv,
                               std::string_view type);

    static std::string EncryptC(std::string_view content, std::string_view pw, std::string_view iv);
    static std::string DecryptC(std::string_view content, std::string_view pw, std::string_view iv);
    static std::string EncryptT(std::string_view content, std::string_view pw, std::string_view iv);
    static std::string DecryptT(std::string_view content, std::string_view pw, std::string_view iv);
};

}  // namespace game
