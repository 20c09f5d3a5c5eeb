#include "engine/EngineState.h"
#include "engine/Translations.h"

#include <gtest/gtest.h>

namespace {

TEST(Translations, TrFillPutsTheValuesWhereTheTextSaysEvenInAnotherOrder) {
    engine::EngineState::Reset();
    EXPECT_EQ(engine::TrFill("Cut into {1} fragments, the largest of {2} tiles", {"7", "4"}),
              "Cut into 7 fragments, the largest of 4 tiles");
    EXPECT_EQ(engine::TrFill("{2} before {1}", {"a", "b"}), "b before a");
    // What names no value stays as it stands.
    EXPECT_EQ(engine::TrFill("{3} {x} {} {1", {"a", "b"}), "{3} {x} {} {1");
    // A value is put in as it is, braces and all.
    EXPECT_EQ(engine::TrFill("Not added: {1}", {"{2} broke"}), "Not added: {2} broke");

    ASSERT_TRUE(engine::Translations::Use("de", std::string(FRAGMORA_BUILD_DIR) + "/locale", "fragmora"));
    EXPECT_EQ(engine::TrFill("Not saved: {1} stays as it was", {"levels/level_03.txt"}),
              "Nicht gespeichert: levels/level_03.txt bleibt unverändert");
    engine::EngineState::Reset();
    EXPECT_EQ(engine::Translations::Current(), "en");
}

} // namespace
