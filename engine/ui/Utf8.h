#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// UTF-8 text, read one code point at a time.
class Utf8 {
public:
    // The replacement for malformed bytes.
    static constexpr char32_t kReplacement = 0xFFFD;

    // Decodes the code point at text[at] and moves at past it. A malformed, overlong or truncated
    // sequence, a surrogate or a value past U+10FFFF reads as kReplacement and skips one byte.
    static char32_t Next(std::string_view text, std::size_t& at);
    // Appends a code point (kReplacement for values that are not characters).
    static void Append(std::string& out, char32_t codePoint);
    // The byte length of text without its last code point.
    static std::size_t DropLast(std::string_view text);
    static std::size_t CodePointCount(std::string_view text);
};

} // namespace engine
