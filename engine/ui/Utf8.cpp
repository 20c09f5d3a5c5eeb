/*
 * Converts between UTF-8 bytes and code points without throwing on bad input. Next is the one
 * decoder: CodePointCount steps through the text with it and DropLast checks its backward scan
 * against it, so all three agree on where a code point ends. Append is the encoding direction.
 * Nothing is kept between calls; the caller holds the position.
 */
#include "engine/ui/Utf8.h"

namespace engine {

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

// Needs at < text.size(), since the lead byte is read unchecked. E2 82 AC gives 0x2, then 0x82,
// then 0x20AC.
char32_t Utf8::Next(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    int length;
    char32_t value;
    char32_t smallest;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        ++at;
        return kReplacement;
    }
    // Must come before the loop, which reads length bytes without looking at the end.
    if (at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if (!IsContinuation(c)) {
            ++at;
            return kReplacement;
        }
        value = (value << 6) | (c & 0x3F);
    }
    // C0 80 decodes to 0, below the 0x80 a two-byte form must reach, so it is refused as overlong.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++at;
        return kReplacement;
    }
    at += static_cast<std::size_t>(length);
    return value;
}

void Utf8::Append(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t Utf8::DropLast(std::string_view text) {
    if (text.empty())
        return 0;
    std::size_t at = text.size();
    while (at > 0 && IsContinuation(static_cast<unsigned char>(text[at - 1])))
        --at;
    if (at == 0)
        return text.size() - 1;
    // A run of continuation bytes longer than a sequence allows belongs to no lead: drop one byte.
    const std::size_t lead = at - 1;
    if (text.size() - lead > 4)
        return text.size() - 1;
    // Decoding forward confirms the lead owns all the bytes after it. For 41 80 Next stops after
    // the 41, so only the stray 80 is dropped.
    std::size_t probe = lead;
    Next(text, probe);
    return probe == text.size() ? lead : text.size() - 1;
}

// Ends on any input because Next moves at least one byte; each malformed byte it skips counts as
// one.
std::size_t Utf8::CodePointCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count)
        Next(text, at);
    return count;
}

} // namespace engine
