/*
 * Checks the icon maker by its pixels and its exit statuses. Make gets tiny logos whose averages
 * can be worked out by hand, while Run gets command-line style arguments with the project's real
 * logo, and the files it writes are read back. The Run test works in a temporary folder that it
 * clears before and after.
 */
#include "tools/WebIconMaker.h"
#include "engine/render/PngReader.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

namespace {

constexpr engine::Color kBackground{0.1f, 0.2f, 0.3f, 1};

// A 4 x 4 logo: its left half opaque red, its right half fully transparent.
std::unique_ptr<engine::Texture2D> HalfRedLogo() {
    // The transparent half is green rather than black, so an average that ignored alpha would show
    // up as a green tint.
    auto logo = std::make_unique<engine::Texture2D>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            logo->SetPixel(x, y, x < 2 ? engine::Color{1, 0, 0, 1} : engine::Color{0, 1, 0, 0});
    return logo;
}

// The expected alpha is never read: an icon must be exactly opaque, whatever colour the caller
// passes.
void ExpectNear(engine::Color actual, engine::Color expected, const char* where) {
    EXPECT_NEAR(actual.r, expected.r, 0.01f) << where;
    EXPECT_NEAR(actual.g, expected.g, 0.01f) << where;
    EXPECT_NEAR(actual.b, expected.b, 0.01f) << where;
    EXPECT_EQ(actual.a, 1.0f) << where;
}

// In the single pixel, half the weight is red and half is background: red 0.5 + 0.5 * 0.1 = 0.55,
// green 0.5 * 0.2 = 0.1, blue 0.5 * 0.3 = 0.15.
TEST(WebIconMakerTest, ScalesByAveragingAndLaysTheLogoOverTheBackground) {
    const auto logo = HalfRedLogo();
    // Downscaled to 2 x 2: red on the left, the background (not the transparent green) on the right.
    auto small = WebIconMaker::Make(*logo, 2, kBackground, 1);
    ExpectNear(small->GetPixel(0, 0), {1, 0, 0}, "left");
    ExpectNear(small->GetPixel(1, 1), kBackground, "right");
    // Downscaled to 1 x 1: half red, half background; a transparent pixel's colour never shows.
    ExpectNear(WebIconMaker::Make(*logo, 1, kBackground, 1)->GetPixel(0, 0), {0.55f, 0.1f, 0.15f}, "single");
}

TEST(WebIconMakerTest, MaskableIconKeepsTheLogoInsideTheSafeCircle) {
    engine::Texture2D logo(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            logo.SetPixel(x, y, {1, 1, 1, 1});
    const int size = 200;
    auto icon = WebIconMaker::Make(logo, size, kBackground, WebIconMaker::kMaskableLogoShare);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const engine::Color c = icon->GetPixel(x, y);
            ASSERT_EQ(c.a, 1.0f);
            // Measured from the pixel's centre, hence the added half: column 0 lies at -99.5.
            const float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
            // Anything slightly redder than the background counts as logo, blended edge pixels
            // included. The circle's radius is 0.4 * 200 = 80 pixels.
            if (c.r > kBackground.r + 0.01f) {
                ASSERT_LE(dx * dx + dy * dy, 0.4f * size * 0.4f * size) << x << ", " << y;
            }
        }
    // Without this, an icon showing no logo at all would pass the loop.
    ExpectNear(icon->GetPixel(size / 2, size / 2), {1, 1, 1}, "centre");
}

TEST(WebIconMakerTest, RunWritesEveryIconAndRefusesBadArguments) {
    const auto dir = std::filesystem::temp_directory_path() / "fragmora-web-icons-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string logo = std::string(FRAGMORA_SOURCE_DIR) + "/assets/ui/logo.png";
    std::ostringstream out, err;
    ASSERT_EQ(WebIconMaker::Run({logo, "#1b2344", "192:" + (dir / "a.png").string(),
                                 "512:" + (dir / "b.png").string() + ":maskable"},
                                out, err),
              0)
        << err.str();
    for (const auto& [name, size] : {std::pair{"a.png", 192}, std::pair{"b.png", 512}}) {
        auto icon = engine::PngReader::Read((dir / name).string());
        ASSERT_TRUE(icon) << name;
        EXPECT_EQ(icon->Width(), size);
        EXPECT_EQ(icon->Height(), size);
        EXPECT_TRUE(icon->IsOpaque()) << name;
    }
    struct Case {
        std::vector<std::string> Arguments;
        int Status;
    };
    // Status 2 stands for arguments that are refused, such as a colour without "#", a size of 8 or
    // a missing path; status 1 for a logo that cannot be read or an icon that cannot be written.
    const std::vector<Case> cases = {
        {{logo, "#1b2344"}, 2},
        {{logo, "1b2344", "192:x.png"}, 2},
        {{logo, "#1b23zz", "192:x.png"}, 2},
        {{logo, "#1b2344", "8:x.png"}, 2},
        {{logo, "#1b2344", "192"}, 2},
        {{logo, "#1b2344", "1e3:x.png"}, 2},
        {{(dir / "missing.png").string(), "#1b2344", "192:" + (dir / "c.png").string()}, 1},
        {{logo, "#1b2344", "192:" + (dir / "no" / "such" / "c.png").string()}, 1},
    };
    for (const Case& c : cases) {
        std::ostringstream o, e;
        EXPECT_EQ(WebIconMaker::Run(c.Arguments, o, e), c.Status) << c.Arguments.back();
        EXPECT_FALSE(e.str().empty());
    }
    std::filesystem::remove_all(dir);
}

} // namespace
