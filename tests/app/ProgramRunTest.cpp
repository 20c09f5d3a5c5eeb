#include "support/TestDirectory.h"

#include "engine/Color.h"
#include "engine/render/PngReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// The exit status of the program run with those arguments; its output goes to log. The program
// unloads Mesa's driver as it exits, after which the driver's one-time allocations can show up as
// leaks without a stack to suppress, so a sanitizer build checks the child for everything else.
int RunProgram(const std::string& arguments, const fs::path& log, const std::string& environment = "") {
    const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " +
                                environment + " " + Quoted(FRAGMORA_BINARY) + " " + arguments + " >" +
                                Quoted(log) + " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The background colour of the first level of the shipped catalogue, which a fresh data dir starts on.
engine::Color FirstLevelBackground() {
    std::ifstream in(fs::path(FRAGMORA_SOURCE_DIR) / "assets/settings/levels.json");
    const auto rgba = nlohmann::json::parse(in).at("Levels").at(0).at("BackgroundColor");
    return {rgba.at(0).get<float>(), rgba.at(1).get<float>(), rgba.at(2).get<float>(), 1};
}

bool Near(engine::Color a, engine::Color b) {
    const float tolerance = 1.5f / 255;
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

} // namespace

TEST(ProgramRunTest, ScreenshotOfTheLastFrameShowsTheMainCameraClearColour) {
    const fs::path dir = TestDirectory("headless-run");
    const fs::path png = dir / "out.png";
    fs::remove(png);
    const int status = RunProgram("--headless --frames 3 --screenshot " + Quoted(png) + " --data-dir " +
                                      Quoted(dir / "data"),
                                  dir / "log.txt");
    ASSERT_EQ(status, 0) << ReadAll(dir / "log.txt");
    auto image = engine::PngReader::Read(png.string());
    ASSERT_NE(image, nullptr) << ReadAll(dir / "log.txt");
    EXPECT_EQ(image->Width(), 540);
    EXPECT_EQ(image->Height(), 960);
    // The corners lie outside the board and the fragments.
    const engine::Color background = FirstLevelBackground();
    for (auto [x, y] : {std::pair{0, 0}, std::pair{539, 0}, std::pair{0, 959}, std::pair{539, 959}}) {
        const engine::Color pixel = image->GetPixel(x, y);
        EXPECT_TRUE(Near(pixel, background)) << "at " << x << ", " << y << ": " << pixel.r << " " << pixel.g
                                             << " " << pixel.b << " " << pixel.a;
    }
}

TEST(ProgramRunTest, ScreenshotThatCannotBeWrittenFailsTheRun) {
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
    const int status = RunProgram("--frames 1 --data-dir " + Quoted(dir / "data"), dir / "log.txt",
                                  "SDL_VIDEODRIVER=no-such-driver");
    EXPECT_EQ(status, 1);
    EXPECT_NE(ReadAll(dir / "log.txt").find("Cannot start the graphics"), std::string::npos)
        << ReadAll(dir / "log.txt");
}
