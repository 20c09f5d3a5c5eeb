#include "support/InstalledGame.h"

#include "engine/Translations.h"
#include "shell/GameLanguage.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class TranslationCatalogueTest : public testing::TestWithParam<const char*> {};

// Every text that xgettext finds in the sources, the menu entry and the metainfo is translated,
// none fuzzy, and the compiled catalogue is the one the game reads.
TEST_P(TranslationCatalogueTest, TranslatesEveryTextOfTheTemplate) {
    const fs::path po = fs::path(FRAGMORA_SOURCE_DIR) / "po" / (std::string(GetParam()) + ".po");
    const fs::path pot = fs::path(FRAGMORA_BUILD_DIR) / "po/fragmora.pot";
    int status = 0;
    std::string output = CommandOutput("msgcmp " + Quoted(po) + " " + Quoted(pot), status);
    EXPECT_EQ(status, 0) << output;
    output = CommandOutput("msgfmt --check --statistics -o /dev/null " + Quoted(po), status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("untranslated"), std::string::npos) << output;
    EXPECT_EQ(output.find("fuzzy"), std::string::npos) << output;

    ASSERT_TRUE(engine::Translations::Use(GetParam(), fs::path(FRAGMORA_BUILD_DIR) / "locale", "fragmora"));
    EXPECT_EQ(engine::Translations::Current(), GetParam());
    EXPECT_NE(engine::Tr("Did you like this picture?"), "Did you like this picture?");
    // A text no catalogue has stays as it is.
    EXPECT_EQ(engine::Tr("FPS: "), "FPS: ");
    engine::Translations::Use("en", {}, "fragmora");
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslationCatalogueTest, testing::Values("de", "fr", "es", "pt_BR"));

TEST(TranslationCatalogueTest, EveryShippedLanguageHasItsCatalogue) {
    for (const GameLanguage::Language& language : GameLanguage::Shipped()) {
        if (std::string(language.Code) == "en")
            continue;
        EXPECT_TRUE(fs::is_regular_file(fs::path(FRAGMORA_BUILD_DIR) / "locale" / language.Code /
                                        "LC_MESSAGES/fragmora.mo"))
            << language.Code;
    }
}

} // namespace
