#include "engine/crypto/HmacSha256.h"

#include "engine/crypto/CryptoError.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <memory>

namespace engine {

namespace {

struct MacDeleter {
    void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
    void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};

} // namespace

HmacSha256::Tag HmacSha256::Compute(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
    const std::unique_ptr<EVP_MAC, MacDeleter> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    const std::unique_ptr<EVP_MAC_CTX, MacDeleter> context(mac ? EVP_MAC_CTX_new(mac.get()) : nullptr);
    if (!context)
        throw CryptoError("Cannot set up HMAC-SHA-256");
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    Tag tag{};
    std::size_t length = 0;
    if (EVP_MAC_init(context.get(), key.data(), key.size(), params) != 1 ||
        EVP_MAC_update(context.get(), data.data(), data.size()) != 1 ||
        EVP_MAC_final(context.get(), tag.data(), &length, tag.size()) != 1 || length != kSize)
        throw CryptoError("HMAC-SHA-256 failed");
    return tag;
}

bool HmacSha256::Verify(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data,
                        std::span<const std::uint8_t> tag) {
    if (tag.size() != kSize)
        return false;
    const Tag expected = Compute(key, data);
    return CRYPTO_memcmp(expected.data(), tag.data(), kSize) == 0;
}

} // namespace engine
