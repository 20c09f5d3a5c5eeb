/*
 * Settles which language the texts use and has its catalogue loaded. The stored preference counts
 * only while it names a shipped code; otherwise the pick falls to the list of preferred languages.
 * Apply reads that list and the locale folder from static state as they stand, so both are set
 * before it runs.
 */
#include "shell/GameLanguage.h"

#include "engine/EngineState.h"

#include "engine/LanguageChoice.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Translations.h"
#include <algorithm>

namespace {

std::filesystem::path s_LocaleDir;
std::vector<std::string> s_Preferred;

// The constant exists so that the reset is registered during static initialisation; the reset
// empties both statics above.
const bool s_ResetRegistered = engine::EngineState::AddReset([] {
    s_LocaleDir.clear();
    s_Preferred.clear();
});

std::vector<std::string> Codes() {
    std::vector<std::string> codes;
    for (const auto& language : GameLanguage::Shipped())
        codes.emplace_back(language.Code);
    return codes;
}

} // namespace

const std::vector<GameLanguage::Language>& GameLanguage::Shipped() {
    static const std::vector<Language> languages = {{"en", "English"},
                                                    {"de", "Deutsch"},
                                                    {"fr", "Français"},
                                                    {"es", "Español"},
                                                    {"pt_BR", "Português (Brasil)"}};
    return languages;
}

void GameLanguage::SetLocaleDir(std::filesystem::path dir) {
    s_LocaleDir = std::move(dir);
}

void GameLanguage::SetPreferred(std::vector<std::string> preferred) {
    s_Preferred = std::move(preferred);
}

// A stored code that is not shipped, say "it", reads as empty and so counts as the system's
// language.
std::string GameLanguage::Choice() {
    const std::string choice = engine::Preferences::GetString(kPreferenceKey);
    for (const std::string& code : Codes())
        if (choice == code)
            return choice;
    return "";
}

std::string GameLanguage::Apply() {
    const std::string choice = Choice();
    const std::string language = choice.empty() ? engine::LanguageChoice::Pick(s_Preferred, Codes()) : choice;
    if (!engine::Translations::Use(language, s_LocaleDir, "fragmora"))
        engine::Log::Warning("Language: no catalogue for \"" + language + "\" in " + s_LocaleDir.string() +
                             ", the texts stay English");
    else if (language != "en")
        engine::Log::Info("Language: " + language);
    // Asks what is in force rather than returning the wanted language, because Use may have
    // failed.
    return engine::Translations::Current();
}

void GameLanguage::ChooseNext() {
    const std::vector<std::string> codes = Codes();
    const std::string choice = Choice();
    std::string next = codes.front();
    if (!choice.empty()) {
        auto at = std::find(codes.begin(), codes.end(), choice);
        // The empty choice stands before "en" in the cycle: "" gives "en", "en" gives "de", and
        // "pt_BR", the last, gives "" again. The search cannot miss, since Choice returns a
        // non-empty code only from this same list.
        next = at + 1 == codes.end() ? std::string() : *(at + 1);
    }
    engine::Preferences::SetString(kPreferenceKey, next);
    engine::Preferences::Save();
    Apply();
}

std::string GameLanguage::ChoiceCaption() {
    const std::string choice = Choice();
    for (const auto& language : Shipped())
        if (choice == language.Code)
            return language.Name;
    return engine::Tr("System language");
}
