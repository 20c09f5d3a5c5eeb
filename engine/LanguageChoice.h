#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Picks the language of the texts from the player's preferred ones: a list such as gettext's
// LANGUAGE ("pt_BR:de") or a browser's ("pt-BR,de"), matched against the languages shipped.
class LanguageChoice {
public:
    // The first preferred language that is shipped: the exact code ("pt_BR"), else its language
    // ("de" for "de_AT.UTF-8"), else a shipped variant of it ("pt_BR" for "pt"). "C" and "POSIX"
    // mean English; "en" when nothing matches.
    static std::string Pick(const std::vector<std::string>& preferred,
                            const std::vector<std::string>& shipped);
    // The desktop's preference, in gettext's order: LANGUAGE's list, then the first of LC_ALL,
    // LC_MESSAGES and LANG that is set. LANGUAGE counts unless the locale is set to plain "C" or "POSIX", as
    // in gettext.
    static std::vector<std::string> FromEnvironment();
    // A list separated by ':' or ',' (spaces ignored).
    static std::vector<std::string> Split(std::string_view list);
};

} // namespace engine
