/*
 * Keeps an OpenSSL MAC context, keyed in the constructor, that absorbs data in order through
 * Update. Final closes it and yields the tag, and Verify calls Final itself, so a stream is
 * finished with one or the other, not both.
 */
#include "engine/crypto/HmacSha256Stream.h"

#include "engine/crypto/CryptoError.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

namespace engine {

HmacSha256Stream::HmacSha256Stream(std::span<const std::uint8_t> key) {
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    m_Context = mac ? EVP_MAC_CTX_new(mac) : nullptr;
    // The context holds its own reference to the algorithm, so this one can go at once; freeing
    // null does nothing.
    EVP_MAC_free(mac);
    if (!m_Context)
        throw CryptoError("Cannot set up HMAC-SHA-256");
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    if (EVP_MAC_init(m_Context, key.data(), key.size(), params) != 1) {
        // The destructor does not run when the constructor throws, so the context is freed here.
        EVP_MAC_CTX_free(m_Context);
        throw CryptoError("Cannot set up HMAC-SHA-256");
    }
}

HmacSha256Stream::~HmacSha256Stream() {
    EVP_MAC_CTX_free(m_Context);
}

void HmacSha256Stream::Update(std::span<const std::uint8_t> data) {
    if (!data.empty() && EVP_MAC_update(m_Context, data.data(), data.size()) != 1)
        throw CryptoError("HMAC-SHA-256 failed");
}

HmacSha256::Tag HmacSha256Stream::Final() {
    HmacSha256::Tag tag{};
    std::size_t length = 0;
    // The tag array has a fixed size, so any other length reported by the library counts as a
    // failure.
    if (EVP_MAC_final(m_Context, tag.data(), &length, tag.size()) != 1 || length != HmacSha256::kSize)
        throw CryptoError("HMAC-SHA-256 failed");
    return tag;
}

bool HmacSha256Stream::Verify(std::span<const std::uint8_t> tag) {
    if (tag.size() != HmacSha256::kSize)
        return false;
    const HmacSha256::Tag expected = Final();
    return CRYPTO_memcmp(expected.data(), tag.data(), HmacSha256::kSize) == 0;
}

} // namespace engine
