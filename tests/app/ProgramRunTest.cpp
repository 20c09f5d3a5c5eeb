/*
 * Starts the built program as a separate process and judges it by its exit status, log and
 * screenshot. Two tests compare the corner pixels of a screenshot with colours worked out from the
 * shipped assets: ExpectCorners runs the program and asks a callback for each corner's colour,
 * which OverCorner blends from a UI image and what lies beneath. The other two make a run fail on
 * purpose and look for the cause in the log.
 */
#include "support/ProgramRun.h"
#include "support/TestDirectory.h"

#include "engine/Color.h"
#include "engine/render/PngReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// The background colour of the first level of the shipped catalogue, which a fresh data dir starts on.
engine::Color FirstLevelBackground() {
    std::ifstream in(fs::path(FRAGMORA_SOURCE_DIR) / "assets/settings/levels.json");
    const auto rgba = nlohmann::json::parse(in).at("Levels").at(0).at("BackgroundColor");
    // The alpha is set to 1 whatever the catalogue holds, since the colour serves as the opaque
    // bottom layer.
    return {rgba.at(0).get<float>(), rgba.at(1).get<float>(), rgba.at(2).get<float>(), 1};
}

// For eight-bit values a channel may be off by three steps but not by four, which absorbs rounding
// in blending. Alpha is compared too.
bool Near(engine::Color a, engine::Color b) {
    const float tolerance = 3.5f / 255;
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

// The shipped UI image's colour at a corner, blended over what lies beneath it.
engine::Color OverCorner(const std::string& image, engine::Color beneath, int x, int y) {
    auto texture = engine::PngReader::Read((fs::path(FRAGMORA_SOURCE_DIR) / "assets/ui" / image).string());
    if (!texture)
        return {};
    // x and y are flags, not pixels: 0 takes the first column or row, anything else the last.
    const engine::Color top = texture->GetPixel(x ? texture->Width() - 1 : 0, y ? texture->Height() - 1 : 0);
    // Blending with straight alpha: 0.8 at alpha 0.25 over 0.4 gives 0.2 + 0.3 = 0.5.
    return {top.r * top.a + beneath.r * (1 - top.a), top.g * top.a + beneath.g * (1 - top.a),
            top.b * top.a + beneath.b * (1 - top.a), 1};
}

// Runs the program to a screenshot and checks its four corners against the expected colours.
void ExpectCorners(const std::string& arguments, const std::string& name,
                   const std::function<engine::Color(int x, int y)>& expected) {
    const fs::path dir = TestDirectory(name);
    const fs::path png = dir / "out.png";
    // Without this, a screenshot from an earlier run could pass for the new one.
    fs::remove(png);
    const int status = RunProgram(
        arguments + " --screenshot " + Quoted(png) + " --data-dir " + Quoted(dir / "data"), dir / "log.txt");
    ASSERT_EQ(status, 0) << ReadAll(dir / "log.txt");
    auto image = engine::PngReader::Read(png.string());
    ASSERT_NE(image, nullptr) << ReadAll(dir / "log.txt");
    // No size is passed by the callers, so this is the program's default. The corner positions
    // below, 539 and 959, depend on it.
    EXPECT_EQ(image->Width(), 540);
    EXPECT_EQ(image->Height(), 960);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
        const engine::Color pixel = image->GetPixel(x * 539, y * 959);
        const engine::Color want = expected(x, y);
        EXPECT_TRUE(Near(pixel, want))
            << "at " << x * 539 << ", " << y * 959 << ": " << pixel.r << " " << pixel.g << " " << pixel.b
            << " against " << want.r << " " << want.g << " " << want.b;
    }
}

} // namespace

TEST(ProgramRunTest, TheProgramStartsInTheLoader) {
    // The corners lie outside the logo.
    ExpectCorners("--headless --frames 3", "headless-loader", [](int x, int y) {
        return OverCorner("loader_background.png", engine::Color::Black(), x, y);
    });
}

TEST(ProgramRunTest, TheMainSceneShowsTheLevelColourUnderTheBackgroundImage) {
    // The corners lie outside the board, the fragments and the UI.
    ExpectCorners("--headless --scene 2 --frames 3", "headless-main",
                  [](int x, int y) { return OverCorner("background.png", FirstLevelBackground(), x, y); });
}

TEST(ProgramRunTest, ScreenshotThatCannotBeWrittenFailsTheRun) {
    // The "missing" directory is never created, so the screenshot has nowhere to go, while the log
    // beside it can still be written.
    const fs::path dir = TestDirectory("headless-run-unwritable");
    const int status =
        RunProgram("--headless --frames 1 --size 32x48 --screenshot " + Quoted(dir / "missing" / "out.png") +
                       " --data-dir " + Quoted(dir / "data"),
                   dir / "log.txt");
    EXPECT_EQ(status, 1);
    EXPECT_NE(ReadAll(dir / "log.txt").find("out.png"), std::string::npos) << ReadAll(dir / "log.txt");
}

TEST(ProgramRunTest, WindowThatCannotOpenIsAClearFailure) {
    const fs::path dir = TestDirectory("window-unavailable");
    // Without --headless the program needs a window, and the environment setting names a video
    // driver that SDL does not have, so the failure occurs even on a machine with a display.
    const int status = RunProgram("--frames 1 --data-dir " + Quoted(dir / "data"), dir / "log.txt",
                                  "SDL_VIDEODRIVER=no-such-driver");
    EXPECT_EQ(status, 1);
    EXPECT_NE(ReadAll(dir / "log.txt").find("Cannot start the graphics"), std::string::npos)
        << ReadAll(dir / "log.txt");
}
