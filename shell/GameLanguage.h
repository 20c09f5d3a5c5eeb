#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The language of the game's texts: the player's choice in the options ("Language" preference),
// else the first of the desktop's or the browser's preferred languages that the game ships, else
// English. Changing it loads the language's catalogue; texts already shown keep theirs until the
// scene is built again.
class GameLanguage {
public:
    struct Language {
        const char* Code;
        // In the language itself, so a player finds their own.
        const char* Name;
    };
    static constexpr const char* kPreferenceKey = "Language";

    // English first, then the translations.
    static const std::vector<Language>& Shipped();
    static void SetLocaleDir(std::filesystem::path dir);
    static void SetPreferred(std::vector<std::string> preferred);
    // Loads the chosen language's catalogue and returns its code.
    static std::string Apply();
    // The choice in the options: empty for the system's language, else a code of Shipped.
    static std::string Choice();
    // Moves the choice on to the next one (the system's language, then each shipped one), stores it
    // and applies it.
    static void ChooseNext();
    // What the options button shows for the choice.
    static std::string ChoiceCaption();
};
