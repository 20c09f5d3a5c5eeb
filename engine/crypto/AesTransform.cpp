/*
 * Wraps one OpenSSL cipher context, which carries the chaining state and any incomplete block from
 * call to call. The constructor fixes direction, key, IV and padding; then come any number of
 * Update calls in data order and one Final, which TransformAll does in one go.
 */
#include "engine/crypto/AesTransform.h"

#include "engine/crypto/AesCipher.h"
#include "engine/crypto/CryptoError.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <string>

namespace engine {

namespace {

const EVP_CIPHER* CbcCipherFor(std::size_t keyLength) {
    switch (keyLength) {
    case 16:
        return EVP_aes_128_cbc();
    case 24:
        return EVP_aes_192_cbc();
    case 32:
        return EVP_aes_256_cbc();
    default:
        throw CryptoError("An AES key must be 16, 24 or 32 bytes long, not " + std::to_string(keyLength));
    }
}

// EVP takes int lengths; larger inputs go through in pieces of this size (a whole number of blocks).
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;

} // namespace

AesTransform::AesTransform(Direction direction, std::span<const std::uint8_t> key,
                           std::span<const std::uint8_t> iv, Padding padding)
    : m_Direction(direction) {
    // Key and IV lengths are checked before the context exists: a throwing constructor runs no
    // destructor, so a context made earlier would leak.
    const EVP_CIPHER* cipher = CbcCipherFor(key.size());
    if (iv.size() != kBlockSize)
        throw CryptoError("An AES IV must be 16 bytes long, not " + std::to_string(iv.size()));
    m_Context = EVP_CIPHER_CTX_new();
    if (!m_Context)
        throw CryptoError("Cannot make an AES cipher context");
    const int encrypt = direction == Direction::Encrypt ? 1 : 0;
    if (EVP_CipherInit_ex(m_Context, cipher, nullptr, key.data(), iv.data(), encrypt) != 1) {
        EVP_CIPHER_CTX_free(m_Context);
        throw CryptoError("Cannot set up AES-CBC");
    }
    // Padding is on by default in EVP. With it off, Final writes nothing and fails if the total
    // input was not a whole number of blocks.
    if (padding == Padding::None)
        EVP_CIPHER_CTX_set_padding(m_Context, 0);
}

AesTransform::~AesTransform() {
    EVP_CIPHER_CTX_free(m_Context);
}

std::size_t AesTransform::Update(std::span<const std::uint8_t> input, std::uint8_t* out) {
    std::size_t written = 0;
    while (!input.empty()) {
        const std::size_t piece = std::min(input.size(), kMaxPiece);
        int n = 0;
        // The count written can differ from the piece's size, since EVP holds back an incomplete
        // block and, when decrypting with padding, also the last full one.
        if (EVP_CipherUpdate(m_Context, out + written, &n, input.data(), static_cast<int>(piece)) != 1)
            throw CryptoError("AES-CBC failed on the data");
        written += static_cast<std::size_t>(n);
        input = input.subspan(piece);
    }
    return written;
}

std::size_t AesTransform::Final(std::uint8_t* out) {
    int n = 0;
    if (EVP_CipherFinal_ex(m_Context, out, &n) != 1)
        throw CryptoError(m_Direction == Direction::Decrypt
                              ? "AES-CBC decryption failed: bad padding or a wrong key"
                              : "AES-CBC encryption failed on the last block");
    return static_cast<std::size_t>(n);
}

std::vector<std::uint8_t> AesTransform::TransformAll(std::span<const std::uint8_t> input) {
    // Encrypting 20 bytes allocates 36: Update writes 16, Final writes the padded 16, and the
    // result shrinks to 32. Decrypting those 32 gives 16 from Update and 4 from Final.
    std::vector<std::uint8_t> out(MaxOutputSize(input.size()));
    std::size_t size = Update(input, out.data());
    size += Final(out.data() + size);
    out.resize(size);
    return out;
}

} // namespace engine
