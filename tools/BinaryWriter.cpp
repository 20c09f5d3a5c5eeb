/*
 * Appends numbers and bytes to the end of the caller's buffer.
 */
#include "tools/BinaryWriter.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

void BinaryWriter::Write(std::int32_t value) {
    // Unsigned, so the shifts bring in zeros: 258 becomes 02 01 00 00.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        m_Buffer.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void BinaryWriter::Write(std::span<const std::uint8_t> bytes) {
    m_Buffer.insert(m_Buffer.end(), bytes.begin(), bytes.end());
}

void BinaryWriter::WriteLength(std::size_t length) {
    // Compared before narrowing; 2147483648 would otherwise turn negative. Nothing is appended
    // when this throws.
    if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("A length of " + std::to_string(length) +
                                " bytes does not fit the container's 32-bit fields");
    Write(static_cast<std::int32_t>(length));
}
