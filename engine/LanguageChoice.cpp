/*
 * Turns a list of wishes, best first, into one language code. FromEnvironment and Split build such
 * lists, and Pick walks one until a wish matches. Pick normalises the wishes itself, so raw locale
 * names may go in, but it compares the shipped codes as they are: they must already look like
 * "pt_BR".
 */
#include "engine/LanguageChoice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

// "de_at.UTF-8@euro" or "de-AT" becomes "de_AT".
std::string Normalised(std::string_view code) {
    code = code.substr(0, code.find_first_of(".@"));
    std::string out(code);
    // Only the first separator becomes '_', and all after it is put in upper case: "zh-hant"
    // becomes "zh_HANT".
    const auto separator = out.find_first_of("_-");
    for (std::size_t i = 0; i < out.size(); ++i) {
        // toupper and tolower are undefined for negative values, which a plain char can hold.
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (i == separator)
            out[i] = '_';
        else
            out[i] = static_cast<char>(separator != std::string::npos && i > separator ? std::toupper(c)
                                                                                       : std::tolower(c));
    }
    return out;
}

std::string LanguageOf(const std::string& code) {
    return code.substr(0, code.find('_'));
}

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

std::vector<std::string> LanguageChoice::Split(std::string_view list) {
    std::vector<std::string> out;
    std::string item;
    for (char c : list) {
        if (c == ':' || c == ',') {
            // Empty items are dropped, so "de::fr" gives two.
            if (!item.empty())
                out.push_back(item);
            item.clear();
        } else if (c != ' ' && c != '\t') {
            item += c;
        }
    }
    if (!item.empty())
        out.push_back(item);
    return out;
}

std::vector<std::string> LanguageChoice::FromEnvironment() {
    std::string locale;
    // A variable set to nothing counts as unset, and the next one is tried.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (locale = Variable(name); !locale.empty())
            break;
    std::vector<std::string> preferred;
    const bool plainLocale = locale == "C" || locale == "POSIX";
    if (!plainLocale)
        preferred = Split(Variable("LANGUAGE"));
    if (!locale.empty())
        preferred.push_back(locale);
    return preferred;
}

std::string LanguageChoice::Pick(const std::vector<std::string>& preferred,
                                 const std::vector<std::string>& shipped) {
    for (const std::string& wish : preferred) {
        // Tested on the raw wish, since Normalised would turn "C.UTF-8" into "c".
        if (wish == "C" || wish == "POSIX" || wish.rfind("C.", 0) == 0)
            return "en";
        const std::string code = Normalised(wish);
        if (code.empty())
            continue;
        // English ends the search even when shipped does not list it: "en_GB" before "de" gives
        // "en".
        if (LanguageOf(code) == "en")
            return "en";
        if (std::find(shipped.begin(), shipped.end(), code) != shipped.end())
            return code;
        const std::string language = LanguageOf(code);
        if (std::find(shipped.begin(), shipped.end(), language) != shipped.end())
            return language;
        // The order of shipped decides between variants: "pt" takes whichever of "pt_BR" and
        // "pt_PT" comes first.
        for (const std::string& candidate : shipped)
            if (LanguageOf(candidate) == language)
                return candidate;
    }
    return "en";
}

} // namespace engine
