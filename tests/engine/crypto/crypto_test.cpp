/*
 * Checks the digest, Base64 and cipher helpers against published answers, then the asynchronous
 * digest against the synchronous one. The synchronous tests feed text through AsBytes or hex
 * through Hex and compare whole results, while refusals are tested by an empty optional and, in
 * places, by a word in the error text. The cipher tests also decrypt what they encrypted, so both
 * directions must agree. The last test needs this thread marked as the main one first, and then
 * has to drain the main-thread queue before any result can be read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/main_thread.h"
#include "engine/crypto/async_digest.h"
#include "engine/crypto/base64.h"
#include "engine/crypto/cipher.h"
#include "engine/crypto/digest.h"

namespace engine::crypto {
namespace {

// Reads two digits per byte, so "0a1f" gives the bytes 10 and 31. An empty string gives no bytes,
// which is how the cases pass "no IV". An odd last digit is dropped without notice, and std::stoi
// throws on a pair that does not start with a hex digit.
Bytes Hex(std::string_view hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

constexpr std::string_view kFox = "The quick brown fox jumps over the lazy dog";

TEST(Digest, KnownAnswers) {
    EXPECT_EQ(Md5Hex(AsBytes("")), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(Md5Hex(AsBytes("abc")), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(Md5Hex(AsBytes(kFox)), "9E107D9D372BB6826BD81D3542A419D6");
    EXPECT_EQ(HmacSha1Hex(AsBytes(kFox), AsBytes("key")),
              "DE7C9B85B8B78AA6BC8A7A36F70A90701C9DB4D9");
    EXPECT_EQ(HmacSha1Hex(AsBytes(""), AsBytes("")), "FBDB1D1B18AA6C08324B7D64B71FB76370690E1D");
    EXPECT_EQ(Crc32(AsBytes("")), 0u);
    EXPECT_EQ(Crc32(AsBytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(Crc32(AsBytes(kFox)), 0x414FA339u);
    // A finished checksum can be carried on: the CRC of "12345" updated with "6789" must equal
    // that of "123456789" computed in one go.
    EXPECT_EQ(Crc32Update(Crc32(AsBytes("12345")), AsBytes("6789")), 0xCBF43926u);
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, encoded] : cases) {
        EXPECT_EQ(Base64Encode(AsBytes(plain)), encoded);
        const auto back = Base64Decode(encoded);
        ASSERT_TRUE(back) << encoded;
        EXPECT_EQ(ToText(*back), plain);
    }
    // A line break inside the text is skipped, so wrapped Base64 decodes like the unwrapped form.
    EXPECT_EQ(ToText(*Base64Decode("Zm9v\r\nYmFy")), "foobar");
    // All 256 byte values make the round trip. 256 is 85 groups of three and one byte over, so the
    // padded ending is covered too.
    const Bytes all = [] {
        Bytes b;
        for (int i = 0; i < 256; ++i)
            b.push_back(static_cast<uint8_t>(i));
        return b;
    }();
    EXPECT_EQ(*Base64Decode(Base64Encode(all)), all);
}

TEST(Base64, RefusesWhatIsNotBase64) {
    // The cases cover too little padding, too much padding, a foreign character, data after
    // padding, padding at the start or in the middle, and a lone last character, whose 6 bits
    // cannot fill a byte.
    for (const char* bad : {"Zg=", "Z===", "Zm9v!", "Zg==Zg==", "=Zg=", "Zm=v", "Zm9vY"})
        EXPECT_FALSE(Base64Decode(bad)) << bad;
}

TEST(Cipher, KnownAnswersForTheFirstBlock) {
    struct Case {
        const char* name;
        Cipher cipher;
        CipherMode mode;
        const char *key, *iv, *plain, *firstBlock;
    };
    // The ECB cases leave the IV empty. In the 3DES case the three equal keys make the
    // encrypt-decrypt-encrypt chain collapse: the first two steps cancel out and one DES
    // encryption is left, hence the same answer as the DES case.
    const Case cases[] = {
        {"AES-128 ECB", Cipher::Aes, CipherMode::Ecb, "000102030405060708090a0b0c0d0e0f", "",
         "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"AES-128 CBC", Cipher::Aes, CipherMode::Cbc, "2b7e151628aed2a6abf7158809cf4f3c",
         "000102030405060708090a0b0c0d0e0f", "6bc1bee22e409f96e93d7e117393172a",
         "7649abac8119b246cee98e9b12e9197d"},
        {"AES-256 ECB", Cipher::Aes, CipherMode::Ecb,
         "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "",
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
        {"DES ECB", Cipher::Des, CipherMode::Ecb, "133457799bbcdff1", "", "0123456789abcdef",
         "85e813540f0ab405"},
        {"3DES with one key three times is DES", Cipher::TripleDes, CipherMode::Ecb,
         "133457799bbcdff1133457799bbcdff1133457799bbcdff1", "", "0123456789abcdef",
         "85e813540f0ab405"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes plain = Hex(c.plain);
        std::string error;
        const auto out = Encrypt(c.cipher, c.mode, Hex(c.key), Hex(c.iv), plain, &error);
        ASSERT_TRUE(out) << error;
        // Each plaintext is exactly one block long, and padding is added even then: 16 bytes
        // become 32 with AES, 8 become 16 with DES.
        ASSERT_EQ(out->size(), plain.size() + BlockSize(c.cipher)) << "a whole padding block";
        // The known answers cover the first block alone; what follows is the encrypted padding, so
        // it is cut off before comparing.
        EXPECT_EQ(HexUpper(ByteView(*out).first(plain.size())), HexUpper(Hex(c.firstBlock)));
        const auto back = Decrypt(c.cipher, c.mode, Hex(c.key), Hex(c.iv), *out, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, plain);
    }
}

TEST(Cipher, TwoKeyTripleDesIsKeyOneKeyTwoKeyOne) {
    const Bytes k1k2 = Hex("0123456789abcdeffedcba9876543210");
    Bytes k1k2k1 = k1k2;
    // A 16-byte key holds two DES keys. Appending its first 8 bytes spells out the 24-byte form K1
    // K2 K1, which must encrypt identically.
    k1k2k1.insert(k1k2k1.end(), k1k2.begin(), k1k2.begin() + 8);
    const Bytes iv = Hex("1122334455667788");
    const auto a = Encrypt(Cipher::TripleDes, CipherMode::Cbc, k1k2, iv, AsBytes(kFox));
    const auto b = Encrypt(Cipher::TripleDes, CipherMode::Cbc, k1k2k1, iv, AsBytes(kFox));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
}

TEST(Cipher, RefusesWrongSizesAndDamagedInput) {
    std::string error;
    const Bytes key16(16, 7), iv16(16, 1);
    EXPECT_FALSE(Encrypt(Cipher::Aes, CipherMode::Ecb, Bytes(15, 1), {}, AsBytes("x"), &error));
    EXPECT_NE(error.find("15 bytes"), std::string::npos) << error;
    // The error argument may be left out. 16 bytes are a valid AES key but not a DES key, so the
    // check must depend on the cipher.
    EXPECT_FALSE(Encrypt(Cipher::Des, CipherMode::Ecb, Bytes(16, 1), {}, AsBytes("x")));
    // In CBC the IV must be as long as the block: 8 bytes would fit DES, but AES needs 16.
    EXPECT_FALSE(Encrypt(Cipher::Aes, CipherMode::Cbc, key16, Bytes(8, 1), AsBytes("x"), &error));
    EXPECT_NE(error.find("IV"), std::string::npos) << error;
    // Ciphertext must be whole blocks, and at least one of them, since even an empty plaintext is
    // encrypted to a block of padding.
    EXPECT_FALSE(Decrypt(Cipher::Aes, CipherMode::Ecb, key16, {}, Bytes(15, 0)));
    EXPECT_FALSE(Decrypt(Cipher::Aes, CipherMode::Ecb, key16, {}, Bytes{}));
    auto sealed = *Encrypt(Cipher::Aes, CipherMode::Cbc, key16, iv16, AsBytes("secret"));
    // Nothing in CBC itself reveals a wrong key; it shows here because the last block decrypts to
    // bytes that are not valid padding. Key, IV and text are fixed, so the outcome is the same on
    // every run.
    EXPECT_FALSE(Decrypt(Cipher::Aes, CipherMode::Cbc, Bytes(16, 8), iv16, sealed, &error));
    EXPECT_NE(error.find("padding"), std::string::npos) << error;
    EXPECT_EQ(*Encrypt(Cipher::Aes, CipherMode::Ecb, key16, {}, Bytes{}),
              *Encrypt(Cipher::Aes, CipherMode::Ecb, key16, {}, Bytes{}));
}

// Runs the main-thread queue until `done` holds (the workers finish in microseconds).
template <class F>
void DrainUntil(F done) {
    // Gives up after 5000 rounds of at least 1 ms each and does not report it, so the caller must
    // assert its condition again afterwards.
    for (int i = 0; i < 5000 && !done(); ++i) {
        MainThread::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(AsyncDigest, EachRequestGetsItsOwnDigestOnTheMainThread) {
    MainThread::MarkCurrentAsMain();
    std::vector<std::string> results(8);
    std::vector<bool> onMain(8, false);
    int delivered = 0;
    for (int i = 0; i < 8; ++i) {
        // Sizes fall from 800000 to 100000 bytes, so later requests may well finish before earlier
        // ones, and each fill byte differs. A result handed to the wrong callback would show up as
        // a wrong digest.
        Bytes data(100000 * (8 - i), static_cast<uint8_t>(i));
        // `i` is captured by value because it changes with the loop; the rest is captured by
        // reference, so the callbacks must have run before this test's locals go away.
        AsyncDigest::Md5(data, [&, i](const std::string& hex) {
            results[i] = hex;
            onMain[i] = MainThread::IsMain();
            ++delivered;
        });
    }
    // An empty callback is allowed. It never raises `delivered`, so the wait below also watches
    // Running() to cover this request.
    AsyncDigest::Md5(ToBytes("no one listens"), {});
    EXPECT_EQ(delivered, 0) << "results wait for the main thread";
    DrainUntil([&] { return delivered == 8 && AsyncDigest::Running() == 0; });
    ASSERT_EQ(delivered, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(results[i], Md5Hex(Bytes(100000 * (8 - i), static_cast<uint8_t>(i)))) << i;
        EXPECT_TRUE(onMain[i]);
    }
    EXPECT_EQ(AsyncDigest::Running(), 0u);
}

}  // namespace
}  // namespace engine::crypto
