#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The player's language for the texts on screen: one gettext catalogue, read from
// <locale dir>/<language>/LC_MESSAGES/<domain>.mo. English is the source and needs none.
class Translations {
public:
    // Loads the language's catalogue; "en" (or an empty code) drops the catalogue. False, with
    // English in use, when the catalogue is missing or damaged.
    static bool Use(const std::string& language, const std::filesystem::path& localeDir,
                    const std::string& domain);
    // The language in use: "en" or the code of the loaded catalogue.
    static const std::string& Current();
    static std::string Translate(std::string_view english);
};

// Marks a text for the catalogue where it is kept for later; Tr translates it where it is shown.
constexpr const char* TrLater(const char* english) {
    return english;
}

// The text in the player's language; xgettext finds the texts by this name and TrLater's.
inline std::string Tr(std::string_view english) {
    return Translations::Translate(english);
}

// The text in the player's language with {1}, {2} … replaced by the values, so that a translation
// may put them where its grammar wants them.
std::string TrFill(std::string_view english, std::initializer_list<std::string> values);

} // namespace engine
