#pragma once
// Cipher and digest helpers on texts. Nothing in the game calls them; they are kept for
// tools and future features. Keys left empty fall back to the settings' AESKey and DESKey
// (EncryptSettings).
#include <string>
#include <string_view>

namespace game {

class EncryptHelper {
  public:
    // AES (128-bit block) in ECB mode with PKCS7 padding over the UTF-8 bytes; Base64 out.
    // A key of 16, 24 or 32 characters; anything else is logged and gives the empty text.
    static std::string AESEncrypt(std::string_view value, std::string_view key = {});
    // The inverse; any failure (bad Base64, wrong key, bad padding) gives the empty text.
    static std::string AESDecrypt(std::string_view value, std::string_view key = {});
    // The same with DES and an 8-character key.
    static std::string DESEncrypt(std::string_view value, std::string_view key = {});
    static std::string DESDecrypt(std::string_view value, std::string_view key = {});
    // MD5 of the UTF-8 bytes: 32 upper-case hexadecimal digits.
    static std::string MD5(std::string_view value);
    // HMAC-SHA1 (despite the name) of the UTF-8 bytes: 40 upper-case hexadecimal digits.
    static std::string HMACMD5(std::string_view value, std::string_view key);
    // Base64 of the text's UTF-8 bytes, and back (a text that is not Base64 gives the empty
    // text, logged).
    static std::string Base64Encode(std::string_view text);
    static std::string Base64Decode(std::string_view base64);
};

}  // namespace game
