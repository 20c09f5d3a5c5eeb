/*
 * Checks a single catalogue entry: its default colour and what Validate does to its two file
 * names. The table gives raw and expected names, and the test validates each entry twice to show
 * that the result is stable.
 */
#include "levels/LevelSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelSettingsTest, NewEntryClearsToOpaqueBlack) {
    EXPECT_EQ(LevelSettings{}.BackgroundColor, engine::Color(0, 0, 0, 1));
}

struct ValidateCase {
    const char* Texture;
    const char* Data;
    const char* ExpectedTexture;
    const char* ExpectedData;
};

class LevelSettingsValidateTest : public ::testing::TestWithParam<ValidateCase> {};

TEST_P(LevelSettingsValidateTest, TrimsThenAddsMissingEnding) {
    LevelSettings level;
    level.TextureFilename = GetParam().Texture;
    level.DataFilename = GetParam().Data;
    level.Validate();
    EXPECT_EQ(level.TextureFilename, GetParam().ExpectedTexture);
    EXPECT_EQ(level.DataFilename, GetParam().ExpectedData);
    // A second pass changes nothing.
    level.Validate();
    EXPECT_EQ(level.TextureFilename, GetParam().ExpectedTexture);
    EXPECT_EQ(level.DataFilename, GetParam().ExpectedData);
}

// Trimming comes before the ending is tested, so " c " becomes "c.jpg". Only the exact ending of
// that field counts, at the very end and in lower case: a texture named "swap.txt" becomes
// "swap.txt.jpg", and "a.jpg.bak" gains another ".jpg".
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelSettingsValidateTest,
    ::testing::Values(ValidateCase{"level_02", "level_02", "level_02.jpg", "level_02.txt"},
                      ValidateCase{"a.jpg", "a.txt", "a.jpg", "a.txt"},
                      ValidateCase{"  a.jpg \t", "\tb.txt  ", "a.jpg", "b.txt"},
                      ValidateCase{" c ", " d\n", "c.jpg", "d.txt"},
                      ValidateCase{"X.JPG", "X.TXT", "X.JPG.jpg", "X.TXT.txt"},
                      ValidateCase{"swap.txt", "swap.jpg", "swap.txt.jpg", "swap.jpg.txt"},
                      ValidateCase{"a.jpg.bak", "levels/b", "a.jpg.bak.jpg", "levels/b.txt"}));

} // namespace
