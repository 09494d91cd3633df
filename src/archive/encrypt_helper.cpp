/*
 * Wraps the engine's ciphers, digests and Base64 for callers that work with texts. Encryption
 * picks a key with KeyOr and passes it to Seal, which encrypts and then encodes; decryption does
 * the reverse through Open. Failures come back as the empty text, so a caller cannot tell them
 * from a genuine empty result.
 */
#include "src/archive/encrypt_helper.h"

#include "engine/core/log.h"
#include "engine/crypto/base64.h"
#include "engine/crypto/cipher.h"
#include "engine/crypto/digest.h"
#include "src/archive/encrypt_settings.h"

namespace game {
namespace {

using namespace engine::crypto;

// The caller's key, else the setting; empty when neither is there (logged).
std::string KeyOr(std::string_view key, const std::string& setting, const char* settingName) {
    if (!key.empty()) return std::string(key);
    if (setting.empty())
        engine::Log::Error("EncryptHelper: no key given and the setting {} of {} is not set",
                           settingName, EncryptSettings::kResource);
    return setting;
}

std::string Seal(Cipher cipher, std::string_view value, const std::string& key) {
    // KeyOr has already logged the missing key, so this returns without a second message.
    if (key.empty()) return {};
    std::string error;
    // ECB takes no IV, hence the empty argument; the same text and key therefore give the same
    // output each time.
    const auto out = Encrypt(cipher, CipherMode::Ecb, AsBytes(key), {}, AsBytes(value), &error);
    if (!out) {
        engine::Log::Error("EncryptHelper: {}", error);
        return {};
    }
    return Base64Encode(*out);
}

std::string Open(Cipher cipher, std::string_view value, const std::string& key) {
    if (key.empty()) return {};
    const auto bytes = engine::crypto::Base64Decode(value);
    // Unlike Seal, this path logs neither bad Base64 nor a failed decryption.
    if (!bytes) return {};
    const auto out = Decrypt(cipher, CipherMode::Ecb, AsBytes(key), {}, *bytes);
    return out ? ToText(*out) : std::string();
}

}  // namespace

std::string EncryptHelper::AESEncrypt(std::string_view value, std::string_view key) {
    // The settings are an argument here, so they are loaded even when the caller brings a key.
    return Seal(Cipher::Aes, value, KeyOr(key, EncryptSettings::Instance().AESKey, "AESKey"));
}

std::string EncryptHelper::AESDecrypt(std::string_view value, std::string_view key) {
    return Open(Cipher::Aes, value, KeyOr(key, EncryptSettings::Instance().AESKey, "AESKey"));
}

std::string EncryptHelper::DESEncrypt(std::string_view value, std::string_view key) {
    return Seal(Cipher::Des, value, KeyOr(key, EncryptSettings::Instance().DESKey, "DESKey"));
}

std::string EncryptHelper::DESDecrypt(std::string_view value, std::string_view key) {
    return Open(Cipher::Des, value, KeyOr(key, EncryptSettings::Instance().DESKey, "DESKey"));
}

std::string EncryptHelper::MD5(std::string_view value) {
    return Md5Hex(AsBytes(value));
}

std::string EncryptHelper::HMACMD5(std::string_view value, std::string_view key) {
    // The key is used as given, with no fallback to the settings.
    return HmacSha1Hex(AsBytes(value), AsBytes(key));
}

std::string EncryptHelper::Base64Encode(std::string_view text) {
    // The full qualification is needed: inside the class the plain name finds this member, not the
    // engine's function.
    return engine::crypto::Base64Encode(AsBytes(text));
}

std::string EncryptHelper::Base64Decode(std::string_view base64) {
    const auto bytes = engine::crypto::Base64Decode(base64);
    if (!bytes) {
        // At most 64 characters are quoted, which keeps a long input from flooding the log.
        engine::Log::Error("EncryptHelper: \"{}\" is not Base64", base64.substr(0, 64));
        return {};
    }
    return ToText(*bytes);
}

}  // namespace game
