#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// 64-bit FNV-1a over the bytes of values, for telling whether what a draw hands to GL changed.
class ByteHasher {
public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            m_Hash = (m_Hash ^ bytes[i]) * 0x100000001b3ull;
    }
    template <typename T>
    void Add(const T& value) {
        Add(&value, sizeof value);
    }
    std::uint64_t Value() const { return m_Hash; }

private:
    std::uint64_t m_Hash = 0xcbf29ce484222325ull;
};

} // namespace engine
