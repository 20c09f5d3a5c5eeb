/*
 * Checks how the game's language is chosen from a stored choice, the system's preferred languages
 * and the translations that exist. Each test sets the preferred languages, calls Apply or
 * ChooseNext, and reads back the language code or a translated text. The preferences are emptied
 * before each test, so no choice is stored at the start.
 */
#include "support/EngineTest.h"
#include "support/TestDirectory.h"

#include "engine/Preferences.h"
#include "engine/Translations.h"
#include "shell/GameLanguage.h"

using engine::Preferences;

namespace {

class GameLanguageTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Preferences::Open(TestDirectory("game-language"));
        Preferences::DeleteAll();
        // The translations come from the build directory, so they have to be built before these
        // tests run.
        GameLanguage::SetLocaleDir(std::string(FRAGMORA_BUILD_DIR) + "/locale");
    }
};

TEST_F(GameLanguageTest, FollowsThePreferredLanguagesUntilTheOptionsChooseOne) {
    // There is no Dutch translation, so the second preference, Spanish, is used.
    GameLanguage::SetPreferred({"nl_NL.UTF-8", "es_ES.UTF-8"});
    EXPECT_EQ(GameLanguage::Apply(), "es");
    EXPECT_EQ(engine::Tr("Options"), "Opciones");
    EXPECT_EQ(GameLanguage::ChoiceCaption(), "Idioma del sistema");

    Preferences::SetString(GameLanguage::kPreferenceKey, "de");
    EXPECT_EQ(GameLanguage::Apply(), "de");
    EXPECT_EQ(engine::Tr("Options"), "Optionen");
    EXPECT_EQ(GameLanguage::ChoiceCaption(), "Deutsch");

    // A stored code that is not shipped counts as no choice.
    Preferences::SetString(GameLanguage::kPreferenceKey, "xx");
    EXPECT_EQ(GameLanguage::Apply(), "es");
}

TEST_F(GameLanguageTest, TheOptionsButtonStepsThroughTheSystemsLanguageAndEachShippedOne) {
    GameLanguage::SetPreferred({"fr_FR.UTF-8"});
    EXPECT_EQ(GameLanguage::Apply(), "fr");
    std::vector<std::string> seen;
    // Five presses step through the five shipped languages; the sixth returns to following the
    // system, which here means French again.
    for (int press = 0; press < 6; ++press) {
        GameLanguage::ChooseNext();
        seen.push_back(Preferences::GetString(GameLanguage::kPreferenceKey) + "=" +
                       engine::Translations::Current());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"en=en", "de=de", "fr=fr", "es=es", "pt_BR=pt_BR", "=fr"}));
}

TEST_F(GameLanguageTest, AMissingCatalogueLeavesTheTextsEnglish) {
    // German is preferred, but no translation can be found in this directory, so Apply reports
    // English and Tr returns the text it was given.
    GameLanguage::SetLocaleDir(TestDirectory("no-locale"));
    GameLanguage::SetPreferred({"de_DE.UTF-8"});
    EXPECT_EQ(GameLanguage::Apply(), "en");
    EXPECT_EQ(engine::Tr("Options"), "Options");
}

} // namespace
