#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// The translations of one gettext message catalogue (.mo file), read by our own reader: the page
// has no libintl, and glibc's gettext would also need the player's locale to be generated.
class MessageCatalog {
public:
    // Reads a .mo file's bytes (either byte order); false, with the catalogue left empty, when they
    // are not one. The header entry and empty translations are left out.
    bool Load(std::span<const std::uint8_t> bytes);
    // The translation of `english`, or null when the catalogue has none.
    const std::string* Find(std::string_view english) const;
    std::size_t Size() const { return m_Messages.size(); }

private:
    std::unordered_map<std::string, std::string> m_Messages;
};

} // namespace engine
