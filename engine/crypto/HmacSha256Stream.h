#pragma once

#include "engine/crypto/HmacSha256.h"

#include <cstdint>
#include <span>

struct evp_mac_ctx_st;

namespace engine {

// HMAC-SHA-256 over data that arrives in pieces, for files too large to hold at once: the same tag
// as HmacSha256::Compute over the pieces joined. Throws CryptoError when the library fails.
class HmacSha256Stream {
public:
    explicit HmacSha256Stream(std::span<const std::uint8_t> key);
    ~HmacSha256Stream();
    HmacSha256Stream(const HmacSha256Stream&) = delete;
    HmacSha256Stream& operator=(const HmacSha256Stream&) = delete;

    void Update(std::span<const std::uint8_t> data);
    // The tag of everything passed in; the stream takes nothing after it.
    HmacSha256::Tag Final();
    // True when tag is the tag of everything passed in, compared in constant time; ends the stream.
    bool Verify(std::span<const std::uint8_t> tag);

private:
    evp_mac_ctx_st* m_Context = nullptr;
};

} // namespace engine
