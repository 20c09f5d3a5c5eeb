/*
 * Parses a gettext .mo file into a map from English text to translation, and looks texts up in it.
 * Load works out the byte order, checks both string tables against the file size, then checks and
 * reads each pair. The map is replaced after the last entry has passed, so a bad file leaves the
 * catalogue empty.
 */
#include "engine/MessageCatalog.h"

namespace engine {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;

// Reads four bytes, high byte first when swapped; the caller must make sure that at + 4 lies
// within the bytes.
std::uint32_t Word(std::span<const std::uint8_t> bytes, std::size_t at, bool swapped) {
    const std::uint8_t* p = bytes.data() + at;
    return swapped
               ? (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3])
               : (std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]);
}

} // namespace

bool MessageCatalog::Load(std::span<const std::uint8_t> bytes) {
    m_Messages.clear();
    if (bytes.size() < 28)
        return false;
    const bool swapped = Word(bytes, 0, false) != kMagic;
    if (Word(bytes, 0, swapped) != kMagic)
        return false;
    const std::uint64_t count = Word(bytes, 8, swapped);
    const std::uint64_t originals = Word(bytes, 12, swapped), translations = Word(bytes, 16, swapped);
    // In 64 bits these sums cannot wrap, as the operands come from 32-bit words.
    if (originals + count * 8 > bytes.size() || translations + count * 8 > bytes.size())
        return false;
    // A string of the table: its length and offset, and room for both within the file.
    auto text = [&](std::uint64_t table, std::uint64_t index, std::string_view& out) {
        const std::uint64_t length = Word(bytes, table + index * 8, swapped);
        const std::uint64_t offset = Word(bytes, table + index * 8 + 4, swapped);
        if (offset + length > bytes.size())
            return false;
        out = std::string_view(reinterpret_cast<const char*>(bytes.data() + offset), length);
        return true;
    };
    std::unordered_map<std::string, std::string> messages;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string_view english, translated;
        if (!text(originals, i, english) || !text(translations, i, translated))
            return false;
        // A plural entry holds its forms after NULs; the singular is what the game asks for.
        english = english.substr(0, english.find('\0'));
        // With no NUL, find gives npos and substr keeps the whole text.
        translated = translated.substr(0, translated.find('\0'));
        if (!english.empty() && !translated.empty())
            messages.emplace(english, translated);
    }
    m_Messages = std::move(messages);
    return true;
}

// The pointer leads into the map and holds until the next Load.
const std::string* MessageCatalog::Find(std::string_view english) const {
    auto found = m_Messages.find(std::string(english));
    return found == m_Messages.end() ? nullptr : &found->second;
}

} // namespace engine
