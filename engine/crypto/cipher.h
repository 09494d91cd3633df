#pragma once
// Block ciphers with PKCS7 padding on OpenSSL: AES (16, 24 or 32-byte keys), DES (8-byte
// key) and Triple DES (16-byte two-key or 24-byte three-key), in ECB or CBC mode.
#include <optional>
#include <string>

#include "engine/crypto/bytes.h"

namespace engine::crypto {

enum class Cipher { Aes, Des, TripleDes };
enum class CipherMode { Ecb, Cbc };

// Block size in bytes: the IV length CBC needs (16 for AES, 8 for the DES family).
size_t BlockSize(Cipher cipher);

// None on a key or IV of the wrong length, or (decrypting) bad padding or a length that is
// not whole blocks; `error` (when given) then says why.
std::optional<Bytes> Encrypt(Cipher cipher, CipherMode mode, ByteView key, ByteView iv,
                             ByteView plain, std::string* error = nullptr);
std::optional<Bytes> Decrypt(Cipher cipher, CipherMode mode, ByteView key, ByteView iv,
                             ByteView encrypted, std::string* error = nullptr);

}  // namespace engine::crypto
