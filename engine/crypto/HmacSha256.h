#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace engine {

// HMAC-SHA-256: a tag that only a holder of the key can make, so a changed byte anywhere in the data
// is noticed. Throws CryptoError when the library cannot compute it.
class HmacSha256 {
public:
    static constexpr std::size_t kSize = 32;
    using Tag = std::array<std::uint8_t, kSize>;

    static Tag Compute(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);
    // True when tag is the data's HMAC under key; the comparison takes the same time wherever the
    // first difference lies.
    static bool Verify(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data,
                       std::span<const std::uint8_t> tag);
};

} // namespace engine
