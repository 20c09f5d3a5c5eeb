/*
 * Checks how a user's language preference is turned into one of the shipped languages. A
 * preference list in text form is split into entries and matched against a fixed shipped list,
 * with English as the fallback. A second suite feeds the same choice from four process environment
 * variables instead of a given string. Since those variables belong to the whole process, its
 * fixture records them before each case and puts them back afterwards.
 */
#include "engine/LanguageChoice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// Portuguese is shipped only as a regional variant, while the others are bare languages. The cases
// need both kinds, so a change here changes what they prove.
const std::vector<std::string> kShipped = {"en", "de", "fr", "es", "pt_BR"};

struct PickCase {
    const char* Name;
    const char* Preferred;
    const char* Expected;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case name
// instead of the struct's raw bytes.
void PrintTo(const PickCase& param, std::ostream* out) {
    *out << param.Name;
}

class LanguageChoicePick : public testing::TestWithParam<PickCase> {};

TEST_P(LanguageChoicePick, TakesTheFirstShippedLanguage) {
    EXPECT_EQ(engine::LanguageChoice::Pick(engine::LanguageChoice::Split(GetParam().Preferred), kShipped),
              GetParam().Expected);
}

// Entries are tried in the order of preference, not in shipped order: "nl:ja:fr" passes over two
// languages that are not shipped and ends at "fr", and "en_GB:de" stays with "en" although "de"
// matches exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoicePick,
    testing::Values(PickCase{"Exact", "pt_BR", "pt_BR"}, PickCase{"LocaleWithCharset", "de_DE.UTF-8", "de"},
                    PickCase{"LocaleWithModifier", "fr_FR@euro", "fr"},
                    PickCase{"BrowserTag", "pt-BR,de", "pt_BR"},
                    PickCase{"LanguageOnlyFindsItsVariant", "pt", "pt_BR"},
                    PickCase{"OtherVariantOfAShippedLanguage", "es-MX", "es"},
                    PickCase{"SkipsWhatIsNotShipped", "nl:ja:fr", "fr"},
                    PickCase{"EnglishFirst", "en_GB:de", "en"}, PickCase{"PlainLocaleIsEnglish", "C", "en"},
                    PickCase{"NothingShipped", "nl:ja", "en"}, PickCase{"Nothing", "", "en"},
                    PickCase{"UpperCaseLanguage", "DE-de", "de"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct EnvironmentCase {
    const char* Name;
    const char* Language;
    const char* LcAll;
    const char* LcMessages;
    const char* Lang;
    const char* Expected;
};

void PrintTo(const EnvironmentCase& param, std::ostream* out) {
    *out << param.Name;
}

class LanguageChoiceEnvironment : public testing::TestWithParam<EnvironmentCase> {
protected:
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // An unset variable is kept as nullopt, apart from one set to an empty string, so that
            // TearDown can restore either state.
            m_Saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        // Entries of m_Saved pair with kNames by index, so both loops must walk the names in the
        // same order.
        for (std::size_t i = 0; i < m_Saved.size(); ++i)
            Put(kNames[i], m_Saved[i] ? m_Saved[i]->c_str() : nullptr);
    }
    // A null value removes the variable; the final 1 lets setenv replace a value that is already
    // there.
    static void Put(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> m_Saved;
};

TEST_P(LanguageChoiceEnvironment, FollowsGettextsOrder) {
    const EnvironmentCase& c = GetParam();
    // All four are written or removed in every case, so nothing from the developer's own locale
    // reaches the result.
    Put("LANGUAGE", c.Language);
    Put("LC_ALL", c.LcAll);
    Put("LC_MESSAGES", c.LcMessages);
    Put("LANG", c.Lang);
    EXPECT_EQ(engine::LanguageChoice::Pick(engine::LanguageChoice::FromEnvironment(), kShipped), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoiceEnvironment,
    testing::Values(EnvironmentCase{"LangAlone", nullptr, nullptr, nullptr, "es_ES.UTF-8", "es"},
                    EnvironmentCase{"LcMessagesBeforeLang", nullptr, nullptr, "fr_CA.UTF-8", "de_DE.UTF-8",
                                    "fr"},
                    EnvironmentCase{"LcAllBeforeBoth", nullptr, "pt_BR.UTF-8", "fr_FR", "de_DE", "pt_BR"},
                    EnvironmentCase{"LanguageListFirst", "nl:de", nullptr, nullptr, "fr_FR.UTF-8", "de"},
                    EnvironmentCase{"LanguageWithoutLocale", "fr", nullptr, nullptr, nullptr, "fr"},
                    EnvironmentCase{"LanguageIgnoredUnderPlainC", "de", "C", nullptr, nullptr, "en"},
                    EnvironmentCase{"NothingSet", nullptr, nullptr, nullptr, nullptr, "en"},
                    EnvironmentCase{"EmptyLcAllSkipped", nullptr, "", nullptr, "de_AT.UTF-8", "de"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
