#include "authoring/LevelPicture.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A wide picture: a red left third, a green middle third, a blue right third.
std::unique_ptr<engine::Texture2D> Thirds(int width, int height) {
    auto picture = std::make_unique<engine::Texture2D>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->SetPixel(x, y,
                              x < width / 3       ? engine::Color(1, 0, 0)
                              : x < 2 * width / 3 ? engine::Color(0, 1, 0)
                                                  : engine::Color(0, 0, 1));
    return picture;
}

TEST(LevelPictureTest, TheCentreSquareIsCutAndResampled) {
    struct Case {
        int width, height, size;
    };
    for (Case c : {Case{90, 30, 10}, Case{90, 30, 60}, Case{30, 90, 16}}) {
        auto square = LevelPicture::CentreSquare(*Thirds(c.width, c.height), c.size);
        ASSERT_EQ(square->Width(), c.size);
        ASSERT_EQ(square->Height(), c.size);
        if (c.width > c.height) {
            // The middle third of a picture three times as wide: all green.
            for (int x : {0, c.size / 2, c.size - 1})
                EXPECT_EQ(square->GetPixel(x, c.size / 2), engine::Color(0, 1, 0)) << c.size << " at " << x;
        } else {
            // A tall picture keeps its full width: red, green and blue from left to right.
            EXPECT_EQ(square->GetPixel(0, c.size / 2), engine::Color(1, 0, 0));
            EXPECT_EQ(square->GetPixel(c.size - 1, c.size / 2), engine::Color(0, 0, 1));
        }
    }
}

TEST(LevelPictureTest, TheBackgroundIsADarkShadeOfTheAverage) {
    engine::Color background = LevelPicture::BackgroundColorFor(*Thirds(30, 3));
    EXPECT_NEAR(background.r, background.g, 0.011f);
    EXPECT_NEAR(background.g, background.b, 0.011f);
    EXPECT_GT(background.r, 0.0f);
    EXPECT_LT(background.r, 0.15f);
    EXPECT_EQ(background.a, 1.0f);
}

} // namespace
