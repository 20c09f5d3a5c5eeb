#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Appends 32-bit little-endian integers and raw bytes to a buffer; nothing else is written through it.
class BinaryWriter {
public:
    explicit BinaryWriter(std::vector<std::uint8_t>& buffer) : m_Buffer(buffer) {}

    void Write(std::int32_t value);
    void Write(std::span<const std::uint8_t> bytes);
    // A length or count as an integer; throws std::length_error when it does not fit in 32 bits.
    void WriteLength(std::size_t length);

private:
    std::vector<std::uint8_t>& m_Buffer;
};
