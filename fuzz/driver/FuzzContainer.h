#pragma once

// Turns a fuzz input into container bytes for the fixed fuzz key. An input that starts with 'B' is
// "B", the plain length P (4 bytes, little-endian) and a plain body, which is encrypted here so that
// the body reader sees inputs past the padding check; any other input is a container file as is.
#include "engine/crypto/AesCipher.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline engine::AesCipher FuzzCipher() {
    engine::AesCipher cipher;
    cipher.SetKey(std::vector<std::uint8_t>(32, 0x42));
    cipher.SetIV(std::vector<std::uint8_t>(16, 0x24));
    return cipher;
}

inline std::vector<std::uint8_t> FuzzContainer(const std::uint8_t* data, std::size_t size) {
    if (size < 5 || data[0] != 'B')
        return std::vector<std::uint8_t>(data, data + size);
    const engine::AesCipher cipher = FuzzCipher();
    std::vector<std::uint8_t> file = {'P', 'Z', 'C', '1'};
    file.insert(file.end(), cipher.IV().begin(), cipher.IV().end());
    file.insert(file.end(), data + 1, data + 5);
    const auto encrypted = cipher.CreateEncryptor()->TransformAll({data + 5, size - 5});
    file.insert(file.end(), encrypted.begin(), encrypted.end());
    return file;
}
