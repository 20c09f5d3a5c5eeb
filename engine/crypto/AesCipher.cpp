/*
 * Holds the key and IV that the member factories hand to new AesTransform objects, while the
 * static factories take both from the caller. Lengths are checked before a stored value changes,
 * and key bytes are cleansed before they are replaced or freed.
 */
#include "engine/crypto/AesCipher.h"

#include "engine/crypto/CryptoError.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <climits>
#include <string>

namespace engine {

// The vectors get their sizes first because RandomBytes fills a span and cannot grow it.
AesCipher::AesCipher() : m_Key(32), m_IV(AesTransform::kBlockSize) {
    RandomBytes(m_Key);
    RandomBytes(m_IV);
}

AesCipher::~AesCipher() {
    // Freeing a vector leaves its bytes in memory; OPENSSL_cleanse overwrites them in a way the
    // optimizer does not remove.
    if (!m_Key.empty())
        OPENSSL_cleanse(m_Key.data(), m_Key.size());
}

void AesCipher::SetKey(std::span<const std::uint8_t> key) {
    if (!IsValidKeyLength(key.size()))
        throw CryptoError("An AES key must be 16, 24 or 32 bytes long, not " + std::to_string(key.size()));
    if (!m_Key.empty())
        OPENSSL_cleanse(m_Key.data(), m_Key.size());
    m_Key.assign(key.begin(), key.end());
}

void AesCipher::SetIV(std::span<const std::uint8_t> iv) {
    if (iv.size() != AesTransform::kBlockSize)
        throw CryptoError("An AES IV must be 16 bytes long, not " + std::to_string(iv.size()));
    m_IV.assign(iv.begin(), iv.end());
}

std::unique_ptr<AesTransform> AesCipher::CreateEncryptor(std::span<const std::uint8_t> key,
                                                         std::span<const std::uint8_t> iv) {
    return std::make_unique<AesTransform>(AesTransform::Direction::Encrypt, key, iv);
}

std::unique_ptr<AesTransform> AesCipher::CreateDecryptor(std::span<const std::uint8_t> key,
                                                         std::span<const std::uint8_t> iv) {
    return std::make_unique<AesTransform>(AesTransform::Direction::Decrypt, key, iv);
}

void AesCipher::RandomBytes(std::span<std::uint8_t> out) {
    // RAND_bytes takes an int length, so a larger size is refused before the cast could change it.
    if (out.size() > static_cast<std::size_t>(INT_MAX) ||
        RAND_bytes(out.data(), static_cast<int>(out.size())) != 1)
        throw CryptoError("The system's random generator failed");
}

} // namespace engine
