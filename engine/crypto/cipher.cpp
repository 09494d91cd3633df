/*
 * Encrypts and decrypts whole buffers through OpenSSL's EVP interface. Encrypt and Decrypt differ
 * only in the flag they pass to Run, which has Pick choose the algorithm from cipher, mode and key
 * length, checks the sizes, then goes through init, update and final. Each failure leaves by the
 * same lambda, which fills the optional error text, prefixed with the cipher's name, and returns
 * nullopt.
 */
#include "engine/crypto/cipher.h"

#include <openssl/evp.h>

#include <memory>

namespace engine::crypto {
namespace {

// Lets unique_ptr release the context on every return path of Run, including the failures after
// setup.
struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

const char* Name(Cipher c) {
    switch (c) {
        case Cipher::Aes:
            return "AES";
        case Cipher::Des:
            return "DES";
        case Cipher::TripleDes:
            return "Triple DES";
    }
    return "?";
}

// Single DES runs as Triple DES with one key three times (E-D-E with equal keys is DES),
// which keeps it off OpenSSL's legacy provider.
const EVP_CIPHER* Pick(Cipher cipher, CipherMode mode, ByteView keyIn, Bytes& key) {
    // The length is taken from keyIn, the caller's key, because key may grow below. A null result
    // means that the length does not fit the cipher.
    const size_t keySize = keyIn.size();
    const bool ecb = mode == CipherMode::Ecb;
    switch (cipher) {
        case Cipher::Aes:
            if (keySize == 16) return ecb ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
            if (keySize == 24) return ecb ? EVP_aes_192_ecb() : EVP_aes_192_cbc();
            if (keySize == 32) return ecb ? EVP_aes_256_ecb() : EVP_aes_256_cbc();
            return nullptr;
        case Cipher::Des:
            if (keySize != 8) return nullptr;
            // Run has already put the 8 key bytes in key, so two more copies make the 24 bytes
            // that three-key EDE reads.
            for (int copy = 0; copy < 2; ++copy)
                key.insert(key.end(), keyIn.begin(), keyIn.end());
            return ecb ? EVP_des_ede3_ecb() : EVP_des_ede3_cbc();
        case Cipher::TripleDes:
            if (keySize == 16) return ecb ? EVP_des_ede_ecb() : EVP_des_ede_cbc();
            if (keySize == 24) return ecb ? EVP_des_ede3_ecb() : EVP_des_ede3_cbc();
            return nullptr;
    }
    return nullptr;
}

std::optional<Bytes> Run(bool encrypt, Cipher cipher, CipherMode mode, ByteView keyIn, ByteView iv,
                         ByteView input, std::string* error) {
    auto failed = [&](std::string why) -> std::optional<Bytes> {
        if (error) *error = std::string(Name(cipher)) + ": " + why;
        return std::nullopt;
    };
    // An owned copy, since Pick may lengthen it for DES. Init must therefore use key, while the
    // error message reports the length the caller gave.
    Bytes key(keyIn.begin(), keyIn.end());
    const EVP_CIPHER* kind = Pick(cipher, mode, keyIn, key);
    if (!kind) return failed("a key of " + std::to_string(keyIn.size()) + " bytes does not fit");
    const size_t block = BlockSize(cipher);
    // ECB has no IV: whatever the caller passes is ignored here and replaced by null at setup.
    if (mode == CipherMode::Cbc && iv.size() != block)
        return failed("the IV needs " + std::to_string(block) + " bytes, not " +
                      std::to_string(iv.size()));
    // Padding always adds at least one byte, so even an empty plaintext encrypts to one full
    // block. Empty input is thus valid for encrypting but never for decrypting.
    if (!encrypt && (input.empty() || input.size() % block != 0))
        return failed("the input is not whole blocks");
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), kind, nullptr, key.data(),
                          mode == CipherMode::Cbc ? iv.data() : nullptr, encrypt ? 1 : 0) != 1)
        return failed("cannot set up the cipher");
    // Padding adds at most one block: 16 bytes under AES become 32, and 17 also become 32.
    Bytes out(input.size() + block);
    int written = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(),
                         static_cast<int>(input.size())) != 1)
        return failed("cannot run the cipher");
    // The final step writes behind what update produced: the padded last block when encrypting, or
    // the held-back last block, stripped of its padding, when decrypting. Only the sum of both
    // counts is the real length.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1)
        return failed(encrypt ? "cannot finish" : "bad padding (wrong key or damaged text)");
    out.resize(static_cast<size_t>(written + tail));
    return out;
}

}  // namespace

size_t BlockSize(Cipher cipher) {
    return cipher == Cipher::Aes ? 16 : 8;
}

std::optional<Bytes> Encrypt(Cipher cipher, CipherMode mode, ByteView key, ByteView iv,
                             ByteView plain, std::string* error) {
    return Run(true, cipher, mode, key, iv, plain, error);
}

std::optional<Bytes> Decrypt(Cipher cipher, CipherMode mode, ByteView key, ByteView iv,
                             ByteView encrypted, std::string* error) {
    return Run(false, cipher, mode, key, iv, encrypted, error);
}

}  // namespace engine::crypto
