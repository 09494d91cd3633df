/*
 * Checks the text and file encryption, digests and Base64 offered by EncryptHelper and CryptUtils
 * against known vectors, round trips and the lower-level engine::crypto functions. The fixture
 * installs fixed keys and mask bytes in the process-wide EncryptSettings, which the helpers read
 * when they run, and reloads the settings afterwards. Failures are soft throughout: a bad key,
 * encoding, type or file is expected to give an empty string or 0 together with a logged error, so
 * LogCapture is used beside the return values. The asynchronous digests deliver their answers only
 * when the main-thread queue is drained.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/crypto/base64.h"
#include "engine/crypto/cipher.h"
#include "engine/crypto/digest.h"
#include "src/archive/crypt_utils.h"
#include "src/archive/encrypt_helper.h"
#include "src/archive/encrypt_settings.h"
#include "tests/common/temp_data_folder.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Known settings for each test: a 16-byte AES key, an 8-byte DES key and two different mask bytes.
// The override is global, so TearDown must reload, or later tests in the same process would run
// with these values.
class CryptoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetConsoleLevel(LogLevel::Error, false);
        EncryptSettings s;
        s.AESKey = "0123456789abcdef";
        s.DESKey = "8bytekey";
        s.MaskEven = 0x5A;
        s.MaskOdd = 0xC3;
        EncryptSettings::Override(s);
    }
    void TearDown() override { EncryptSettings::Reload(); }
};

TEST_F(CryptoTest, TheShippedSettingsHoldUsableKeys) {
    // Drops the override made by SetUp, so that the configured values are the ones examined.
    EncryptSettings::Reload();
    LogCapture log;
    const auto& s = EncryptSettings::Instance();
    EXPECT_EQ(s.AESKey.size(), 16u);
    EXPECT_EQ(s.DESKey.size(), 8u);
    EXPECT_TRUE(s.MaskEven && s.MaskOdd);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(EncryptHelper::AESDecrypt(EncryptHelper::AESEncrypt("progress")), "progress");
}

TEST_F(CryptoTest, BadSettingsAreNamedAndLeftUnset) {
    LogCapture log;
    // Each field fails in its own way: "short" has 5 characters instead of 16, DESKey is a number
    // and not a string, 256 is one above the largest byte, and MaskOdd is absent. One bad field
    // must not stop the others from being reported.
    const auto s = EncryptSettings::FromJson(
        R"({"AESKey": "short", "DESKey": 12345678, "MaskEven": 256})", "Encrypt.json");
    EXPECT_TRUE(s.AESKey.empty());
    EXPECT_TRUE(s.DESKey.empty());
    EXPECT_FALSE(s.MaskEven);
    EXPECT_FALSE(s.MaskOdd);
    for (const char* field : {"AESKey", "DESKey", "MaskEven", "MaskOdd"})
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("Encrypt.json: field \"") + field))
            << field;
    EXPECT_TRUE(EncryptSettings::FromJson("[1,", "x.json").AESKey.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "x.json: not valid JSON ("));
    // 1e999 is beyond the range of a double, so the parser itself rejects the text, before any
    // range check on the mask could run.
    EXPECT_FALSE(EncryptSettings::FromJson(R"({"MaskEven": 1e999})", "y.json").MaskEven);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "y.json: not valid JSON (number overflow"));
    // Well-formed JSON with an array at the top gets a message of its own, distinct from the parse
    // errors above.
    EXPECT_TRUE(EncryptSettings::FromJson("[1]", "z.json").AESKey.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "z.json: not a JSON object"));
}

TEST_F(CryptoTest, EncryptHelperCiphersRoundTripAndFailSoftly) {
    struct Case {
        const char* name;
        // Calls through these pointers must pass both arguments, unlike the one-argument calls
        // made directly elsewhere.
        std::string (*seal)(std::string_view, std::string_view);
        std::string (*open)(std::string_view, std::string_view);
        const char* otherKey;
    };
    const Case cases[] = {
        {"AES", EncryptHelper::AESEncrypt, EncryptHelper::AESDecrypt, "fedcba9876543210"},
        {"DES", EncryptHelper::DESEncrypt, EncryptHelper::DESDecrypt, "otherkey"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is 20 bytes in UTF-8, 6 of them for the two Chinese characters. That is no
        // multiple of either block size, so AES has to pad it to 32 bytes and DES to 24.
        const std::string plain = "金币 60, chapter 7";
        const std::string withDefault = c.seal(plain, "");
        EXPECT_TRUE(engine::crypto::Base64Decode(withDefault)) << withDefault;
        EXPECT_EQ(c.open(withDefault, ""), plain);
        const std::string withOther = c.seal(plain, c.otherKey);
        EXPECT_NE(withOther, withDefault);
        EXPECT_EQ(c.open(withOther, c.otherKey), plain);
        // A wrong key is noticed only because the decrypted tail is not valid padding. By chance
        // about one key in 256 would leave a plausible last byte, so new keys or a new text here
        // may need another choice.
        EXPECT_EQ(c.open(withOther, ""), "") << "a wrong key fails the padding";
        EXPECT_EQ(c.open("not base64!", ""), "");
        EXPECT_EQ(c.open("", ""), "");
        // Created anew for each cipher, so the error logged for AES cannot satisfy the check for
        // DES.
        LogCapture log;
        EXPECT_EQ(c.seal(plain, "odd length key"), "");
        EXPECT_TRUE(log.Contains(LogLevel::Error, "14 bytes"));
    }
    // ECB over the default key is plain AES-128 of the PKCS7-padded text.
    const auto expected = engine::crypto::Encrypt(
        engine::crypto::Cipher::Aes, engine::crypto::CipherMode::Ecb,
        engine::crypto::AsBytes("0123456789abcdef"), {}, engine::crypto::AsBytes("x"));
    // The one-byte text is padded to a single 16-byte block, and ECB takes no IV, hence the empty
    // argument in the direct call. This ties the stored format to the engine cipher and not merely
    // to its own inverse.
    EXPECT_EQ(EncryptHelper::AESEncrypt("x"), engine::crypto::Base64Encode(*expected));
}

TEST_F(CryptoTest, MissingDefaultKeysAreReportedNotInvented) {
    EncryptSettings::Override({});
    LogCapture log;
    EXPECT_EQ(EncryptHelper::AESEncrypt("x"), "");
    // The Base64 text decodes to 8 bytes, exactly one DES block, so the input is well formed and
    // the missing key is what makes the call fail.
    EXPECT_EQ(EncryptHelper::DESDecrypt("AAAAAAAAAAA="), "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AESKey"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "DESKey"));
    // A key given by the caller works even when no default is configured.
    EXPECT_EQ(EncryptHelper::AESEncrypt("x", "0123456789abcdef").empty(), false);
}

TEST_F(CryptoTest, DigestsAndBase64OfTexts) {
    EXPECT_EQ(EncryptHelper::MD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // The expected value is the HMAC-SHA1 of this message: 40 hex digits, where an MD5 would have
    // 32. Go by the value and not by the method's name.
    EXPECT_EQ(EncryptHelper::HMACMD5("The quick brown fox jumps over the lazy dog", "key"),
              "DE7C9B85B8B78AA6BC8A7A36F70A90701C9DB4D9");
    EXPECT_EQ(EncryptHelper::Base64Encode("金币"), "6YeR5biB");
    EXPECT_EQ(EncryptHelper::Base64Decode("6YeR5biB"), "金币");
    LogCapture log;
    // Seven characters are not a whole number of four-character groups, so the text is refused as
    // a whole instead of being decoded up to the break.
    EXPECT_EQ(EncryptHelper::Base64Decode("6YeR5bi"), "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "6YeR5bi"));
}

TEST_F(CryptoTest, CryptUtilsDigestsInNamedEncodings) {
    using engine::crypto::Md5Hex;
    // The encoding called "unicode" is UTF-16 with the low byte first and no byte order mark, so
    // U+91D1 becomes D1 91.
    const uint8_t utf16[] = {'a', 0, 'b', 0, 0xD1, 0x91};  // "ab" + U+91D1
    EXPECT_EQ(CryptUtils::Md5("ab\xE9\x87\x91", "unicode"), Md5Hex(utf16));
    EXPECT_EQ(CryptUtils::Md5("ab\xE9\x87\x91", "UTF-8"), CryptUtils::Md5("ab\xE9\x87\x91"));
    // A character outside ASCII becomes one question mark, not one for each of its three UTF-8
    // bytes.
    const uint8_t ascii[] = {'a', 'b', '?'};
    EXPECT_EQ(CryptUtils::Md5("ab\xE9\x87\x91", "ascii"), Md5Hex(ascii));
    // 0x1F600 - 0x10000 = 0xF600. Its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
    // give DE00, written here high byte first.
    const uint8_t utf16be[] = {0xD8, 0x3D, 0xDE, 0x00};  // U+1F600 as a surrogate pair
    EXPECT_EQ(CryptUtils::Md5("\xF0\x9F\x98\x80", "bigendianunicode"), Md5Hex(utf16be));
    LogCapture log;
    EXPECT_EQ(CryptUtils::Md5("x", "klingon"), "");
    // 0 is also the CRC of empty input, as checked below, so only the log tells a failure from an
    // empty text.
    EXPECT_EQ(CryptUtils::CRC32("x", "klingon"), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "klingon"));

    EXPECT_EQ(CryptUtils::CRC32(std::string_view()), 0u);
    EXPECT_EQ(CryptUtils::CRC32(engine::crypto::Bytes{}), 0u);
    EXPECT_EQ(CryptUtils::CRC32("123456789"), 0xCBF43926u);
    // The Base64 form covers the four CRC bytes lowest first: 26 39 F4 CB for 0xCBF43926.
    EXPECT_EQ(CryptUtils::CRC32Base64("123456789"), "Jjn0yw==");
    EXPECT_EQ(CryptUtils::CRC32Base64(""), "AAAAAA==");
}

TEST_F(CryptoTest, FilesAreHashedAndMissingOnesNamed) {
    testing_support::TempDataFolder folder;
    const std::string path = folder.File("a.gif");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is hashed.
    std::ofstream(path, std::ios::binary) << "123456789";
    EXPECT_EQ(CryptUtils::Md5FromFile(path), CryptUtils::Md5("123456789"));
    EXPECT_EQ(CryptUtils::CRC32FromFile(path), 0xCBF43926u);
    EXPECT_EQ(CryptUtils::CRC32Base64FromFile(path), "Jjn0yw==");
    LogCapture log;
    EXPECT_EQ(CryptUtils::Md5FromFile(folder.File("missing.gif")), "");
    EXPECT_EQ(CryptUtils::CRC32FromFile(folder.File("missing.gif")), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, folder.File("missing.gif")));
}

TEST_F(CryptoTest, EncryptAndDecryptByEveryFormOfTheType) {
    // C takes an 8-byte IV with a key of 24 or 16 bytes, the two key lengths of triple DES. T
    // takes 16 bytes for both key and IV.
    const std::string pw24 = "0123456789abcdefghijklmn", iv8 = "12345678";
    const std::string pw16 = "0123456789abcdef", iv16 = "abcdefghijklmnop";
    const std::string text = "level 12 金币";
    struct Case {
        const char* name;
        std::function<std::string(std::string_view)> seal, open;
        // False for N alone, which hands the text through as it is.
        bool changes;
    };
    const Case cases[] = {
        {"C", [&](auto c) { return CryptUtils::Encrypt(c, pw24, iv8, EncryptType::C); },
         [&](auto c) { return CryptUtils::Decrypt(c, pw24, iv8, EncryptType::C); }, true},
        {"1", [&](auto c) { return CryptUtils::Encrypt(c, pw16, iv8, 1); },
         [&](auto c) { return CryptUtils::Decrypt(c, pw16, iv8, 1); }, true},
        {"\"C\"", [&](auto c) { return CryptUtils::Encrypt(c, pw24, iv8, "C"); },
         [&](auto c) { return CryptUtils::Decrypt(c, pw24, iv8, "C"); }, true},
        {"T", [&](auto c) { return CryptUtils::Encrypt(c, pw16, iv16, EncryptType::T); },
         [&](auto c) { return CryptUtils::Decrypt(c, pw16, iv16, EncryptType::T); }, true},
        {"\"2\"", [&](auto c) { return CryptUtils::Encrypt(c, pw16, iv16, "2"); },
         [&](auto c) { return CryptUtils::Decrypt(c, pw16, iv16, "2"); }, true},
        {"N", [&](auto c) { return CryptUtils::Encrypt(c, pw16, iv16, "N"); },
         [&](auto c) { return CryptUtils::Decrypt(c, pw16, iv16, 3); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sealed = c.seal(text);
        ASSERT_FALSE(sealed.empty());
        EXPECT_EQ(sealed != text, c.changes);
        EXPECT_EQ(c.open(sealed), text);
    }
    LogCapture log;
    // The valid numbers are 1 to 3, for C, T and N; 0 and 4 lie just outside that range.
    for (int bad : {0, 4, -1})
        EXPECT_EQ(CryptUtils::Encrypt(text, pw16, iv16, bad), "") << bad;
    EXPECT_EQ(CryptUtils::Encrypt(text, pw16, iv16, "c"), "") << "member names are exact";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"c\""));
    EXPECT_EQ(CryptUtils::EncryptT(text, pw16, iv8), "") << "AES needs a 16-byte IV";
    EXPECT_EQ(CryptUtils::DecryptC("garbage", pw24, iv8), "");
}

TEST_F(CryptoTest, TheMaskIsAppliedBeforeTheCipher) {
    const std::string pw = "0123456789abcdef", iv = "12345678";
    const auto plain3des =
        engine::crypto::Encrypt(engine::crypto::Cipher::TripleDes, engine::crypto::CipherMode::Cbc,
                                engine::crypto::AsBytes(pw), engine::crypto::AsBytes(iv),
                                engine::crypto::AsBytes("\x5A\xC3\x5A"));
    // Zero bytes let the mask show itself: positions 0 and 2 take MaskEven and position 1 takes
    // MaskOdd, giving 5A C3 5A. The length is passed explicitly because a view made from the bare
    // literal would end at its first zero byte.
    EXPECT_EQ(CryptUtils::EncryptC(std::string_view("\0\0\0", 3), pw, iv),
              engine::crypto::Base64Encode(*plain3des));
    EncryptSettings::Override({});
    LogCapture log;
    // Without masks the call refuses to encrypt; it does not fall back to unmasked output.
    EXPECT_EQ(CryptUtils::EncryptC("x", pw, iv), "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "MaskEven"));
}

TEST_F(CryptoTest, AsynchronousDigestsKeepTheirOwnResults) {
    engine::MainThread::MarkCurrentAsMain();
    testing_support::TempDataFolder folder;
    const std::string big = folder.File("big.gif"), small = folder.File("small.gif");
    // The large file takes far longer to hash than the small one, so the answers may finish in a
    // different order from the calls.
    std::ofstream(big, std::ios::binary) << std::string(3000000, 'b');
    std::ofstream(small, std::ios::binary) << "s";
    // The callbacks hold this map by reference and fill it without a lock, which relies on their
    // running inside Drain on this thread.
    std::map<std::string, std::string> got;
    CryptUtils::Md5FromFileAsyn(big, [&](const std::string& md5) { got["big"] = md5; });
    CryptUtils::Md5FromFileAsyn(small, [&](const std::string& md5) { got["small"] = md5; });
    CryptUtils::Md5Asyn(engine::crypto::ToBytes("bytes"),
                        [&](const std::string& md5) { got["bytes"] = md5; });
    LogCapture log;
    CryptUtils::Md5FromFileAsyn(folder.File("gone.gif"),
                                [&](const std::string& md5) { got["gone"] = md5; });
    EXPECT_TRUE(log.Contains(LogLevel::Error, folder.File("gone.gif")));
    EXPECT_TRUE(got.empty()) << "answers come between frames";
    // Waits at least five seconds before giving up, so a lost callback ends in a failed assertion
    // and not in a hang.
    for (int i = 0; i < 5000 && got.size() < 4; ++i) {
        engine::MainThread::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got["big"], CryptUtils::Md5(std::string(3000000, 'b')));
    EXPECT_EQ(got["small"], CryptUtils::Md5("s"));
    EXPECT_EQ(got["bytes"], CryptUtils::Md5("bytes"));
    // The size check above matters here, since looking up an absent key would also yield an empty
    // string.
    EXPECT_EQ(got["gone"], "");
    EXPECT_FALSE(CryptUtils::lastMd5Value().empty());
}

}  // namespace
}  // namespace game
