#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

// Keys for separate jobs drawn from one secret (HKDF with SHA-256): each label gives a key that
// tells nothing about the secret or the keys of other labels.
class KeyDerivation {
public:
    // length bytes for label; throws CryptoError when the library cannot derive them.
    static std::vector<std::uint8_t> Derive(std::span<const std::uint8_t> secret, std::string_view label,
                                            std::size_t length);
    // Overwrites a key that is no longer needed, in a way the compiler does not drop.
    static void Wipe(std::span<std::uint8_t> key);
};

} // namespace engine
