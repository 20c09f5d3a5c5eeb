/*
 * Keeps one message catalogue and its language code for the whole program and looks texts up in
 * it, falling back to the English text passed in. Use replaces both, and TrFill translates first
 * and fills the placeholders afterwards, so their order comes from the translation.
 */
#include "engine/Translations.h"

#include "engine/EngineState.h"
#include "engine/MessageCatalog.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace engine {

namespace {

MessageCatalog s_Catalog;
std::string s_Current = "en";

const bool s_ResetRegistered = EngineState::AddReset([] {
    s_Catalog = MessageCatalog();
    s_Current = "en";
});

} // namespace

bool Translations::Use(const std::string& language, const std::filesystem::path& localeDir,
                       const std::string& domain) {
    // Reset before anything can fail, so that each failing return leaves "en" as the current
    // language.
    s_Catalog = MessageCatalog();
    s_Current = "en";
    if (language.empty() || language == "en")
        return true;
    std::ifstream in(localeDir / language / "LC_MESSAGES" / (domain + ".mo"), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // A file that cannot be opened has its fail bit set without the end bit and stops here; an
    // empty one is caught by the next test.
    if (!in.good() && !in.eof())
        return false;
    if (bytes.empty() || !s_Catalog.Load(bytes))
        return false;
    s_Current = language;
    return true;
}

const std::string& Translations::Current() {
    return s_Current;
}

std::string Translations::Translate(std::string_view english) {
    if (const std::string* translated = s_Catalog.Find(english))
        return *translated;
    return std::string(english);
}

std::string TrFill(std::string_view english, std::initializer_list<std::string> values) {
    const std::string text = Translations::Translate(english);
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find('{', at);
        const std::size_t close = open == std::string::npos ? open : text.find('}', open);
        // Without a closing brace the rest of the text is copied unchanged.
        if (close == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        out.append(text, at, open - at);
        const std::string_view key(text.data() + open + 1, close - open - 1);
        // A single digit 1 to 9 maps to index 0 to 8; other keys get values.size(), which marks
        // them as unmatched, and they stay as written. With values "a" and "b", "{2} of {1} {3}"
        // becomes "b of a {3}".
        const std::size_t index =
            key.size() == 1 && key[0] >= '1' && key[0] <= '9' ? std::size_t(key[0] - '1') : values.size();
        if (index < values.size())
            out += values.begin()[index];
        else
            out.append(text, open, close - open + 1);
        at = close + 1;
    }
    return out;
}

} // namespace engine
