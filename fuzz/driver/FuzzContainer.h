#pragma once

// Turns a fuzz input into container bytes for the fixed fuzz key, so that the body reader sees
// inputs past the padding check and the tag check. An input that starts with 'B' is "B", the plain
// length P (4 bytes, little-endian) and a plain body, made into a PZC1 container here; one that
// starts with 'A' is the same after "A", made into a PZC2 container with its tag; any other input
// is a container file as is.
#include "engine/crypto/AesCipher.h"
#include "engine/crypto/HmacSha256.h"
#include "engine/crypto/KeyDerivation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

inline engine::AesCipher FuzzCipher() {
    engine::AesCipher cipher;
    cipher.SetKey(std::vector<std::uint8_t>(32, 0x42));
    cipher.SetIV(std::vector<std::uint8_t>(16, 0x24));
    return cipher;
}

// True for an input that FuzzContainer builds a container around.
inline bool IsFuzzBody(const std::uint8_t* data, std::size_t size) {
    return size >= 5 && (data[0] == 'B' || data[0] == 'A');
}

// The container around a body input, in the layout the first byte names or in the legacy one.
inline std::vector<std::uint8_t> FuzzBodyContainer(const std::uint8_t* data, std::size_t size, bool sealed) {
    const engine::AesCipher cipher = FuzzCipher();
    const auto encrypted = cipher.CreateEncryptor()->TransformAll({data + 5, size - 5});
    // Sized once and filled in place: GCC 12 at -O3 misreads inserts into a short vector as out of
    // bounds.
    std::vector<std::uint8_t> file(4 + cipher.IV().size() + 4 + encrypted.size());
    auto at = std::copy_n("PZC", 3, file.begin());
    *at++ = static_cast<std::uint8_t>(sealed ? '2' : '1');
    at = std::copy(cipher.IV().begin(), cipher.IV().end(), at);
    at = std::copy(data + 1, data + 5, at);
    std::copy(encrypted.begin(), encrypted.end(), at);
    if (sealed) {
        // The key derivation of the container's tag, written out again on purpose: PZCFileFuzz
        // compares both layouts, so a drift between the two shows as a failure.
        const auto macKey = engine::KeyDerivation::Derive(
            cipher.Key(), std::string_view("Fragmora container PZC2 HMAC-SHA-256 key"),
            engine::HmacSha256::kSize);
        const auto tag = engine::HmacSha256::Compute(macKey, file);
        file.insert(file.end(), tag.begin(), tag.end());
    }
    return file;
}

inline std::vector<std::uint8_t> FuzzContainer(const std::uint8_t* data, std::size_t size) {
    if (!IsFuzzBody(data, size))
        return std::vector<std::uint8_t>(data, data + size);
    return FuzzBodyContainer(data, size, data[0] == 'A');
}
