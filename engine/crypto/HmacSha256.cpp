/*
 * Computes and checks tags for data held in one piece by running it through a single-use
 * HmacSha256Stream.
 */
#include "engine/crypto/HmacSha256.h"

#include "engine/crypto/HmacSha256Stream.h"

#include <openssl/crypto.h>

namespace engine {

HmacSha256::Tag HmacSha256::Compute(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
    HmacSha256Stream stream(key);
    stream.Update(data);
    return stream.Final();
}

bool HmacSha256::Verify(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data,
                        std::span<const std::uint8_t> tag) {
    if (tag.size() != kSize)
        return false;
    // CRYPTO_memcmp reads kSize bytes from both sides, so the length check above must come first.
    const Tag expected = Compute(key, data);
    return CRYPTO_memcmp(expected.data(), tag.data(), kSize) == 0;
}

} // namespace engine
