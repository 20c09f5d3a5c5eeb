/*
 * Checks the screenshot tool at three levels: the arithmetic that fits a requested size to the
 * display, the stamped file name, and whole runs over a small scene. For the runs, a fixture sets
 * a 100 x 200 display, points the asset root at a test directory and hands the taker its cameras
 * and canvas. A test then fills Settings, renders a frame so that the taker has started, calls
 * StartScreenshots and pumps frames until the run ends. Display size, time scale and asset root
 * are global state, so whatever changes them has to put them back for the tests that follow.
 */
#include "engine/ui/UITest.h"
#include "support/TestDirectory.h"

#include "core/PresentationSettings.h"
#include "engine/AssetFiles.h"
#include "engine/Camera.h"
#include "engine/LogCapture.h"
#include "engine/render/PngReader.h"
#include "engine/ui/Image.h"
#include "playground/PlaygroundController.h"
#include "tools/ScreenshotTaker.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::Color;
using engine::Vector2;
using Quill::Plugins::ScreenshotTaker::ScreenshotSettings;
using Quill::Plugins::ScreenshotTaker::ScreenshotTaker;

namespace {

// One row: the display, the requested size and the expected outcome. The shrinker is the larger of
// Width / DisplayWidth and Height / DisplayHeight, but at least 1, and the effective size is the
// requested size divided by it.
struct ResolutionCase {
    const char* Name;
    int DisplayWidth, DisplayHeight;
    int Width, Height;
    int EffectiveWidth, EffectiveHeight;
    float Shrinker;
};

class ScreenshotResolutionTest : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(ScreenshotResolutionTest, ShrinksToFitTheDisplayAndDropsFractions) {
    const ResolutionCase& c = GetParam();
    const int width = engine::Screen::DisplayWidth(), height = engine::Screen::DisplayHeight();
    engine::Screen::SetDisplaySize(c.DisplayWidth, c.DisplayHeight);
    int effectiveWidth = 0, effectiveHeight = 0;
    float shrinker = 0;
    ScreenshotTaker::ComputeResolution({"d", c.Width, c.Height}, effectiveWidth, effectiveHeight, shrinker);
    // Put back straight after the call, because the display size is global and later tests would
    // otherwise inherit this row's display.
    engine::Screen::SetDisplaySize(width, height);
    EXPECT_EQ(effectiveWidth, c.EffectiveWidth);
    EXPECT_EQ(effectiveHeight, c.EffectiveHeight);
    EXPECT_FLOAT_EQ(shrinker, c.Shrinker);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenshotResolutionTest,
    ::testing::Values(ResolutionCase{"SameSize", 1080, 1920, 1080, 1920, 1080, 1920, 1},
                      ResolutionCase{"Smaller", 1080, 1920, 540, 960, 540, 960, 1},
                      ResolutionCase{"TwiceAsLarge", 1080, 1920, 2160, 3840, 1080, 1920, 2},
                      ResolutionCase{"PhoneOnFullHd", 1080, 1920, 1242, 2688, 887, 1920, 1.4f},
                      ResolutionCase{"WiderThanTheDisplay", 1000, 2000, 3000, 1000, 1000, 333, 3},
                      ResolutionCase{"LandscapeDisplay", 1920, 1080, 2048, 2732, 809, 1080, 2732.0f / 1080}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ScreenshotFileNameTest, PrefixSizeAndLocalTicks) {
    ScreenshotTaker taker;
    // Clock readings on both sides of the call bracket the stamp, so the test needs no fixed time.
    const std::int64_t before = ScreenshotTaker::LocalTicks();
    const std::string name = taker.GetFileName(1242, 2688);
    const std::int64_t after = ScreenshotTaker::LocalTicks();
    ASSERT_EQ(name.rfind("scr_1242x2688_", 0), 0u) << name;
    ASSERT_EQ(name.substr(name.size() - 4), ".png");
    // The prefix "scr_1242x2688_" takes 14 characters and ".png" another 4, so the digits are what
    // remains after taking off 18.
    const std::int64_t ticks = std::stoll(name.substr(14, name.size() - 18));
    EXPECT_LE(before, ticks);
    EXPECT_LE(ticks, after);
    // The year 2020 starts 637 134 336 000 000 000 ticks after the year 1; local offsets are hours.
    EXPECT_GT(ticks, 637134336000000000);
}

// A 100 x 200 display; a camera whose clear colour is half transparent, a disabled camera that
// must be left out, and an overlay UI canvas with a scaler whose top half is an opaque red image.
class ScreenshotTakerTest : public engine_test::UITest {
protected:
    // Alpha 0.5 lets the tests tell a file forced to full opacity from one that copied the frame's
    // alpha.
    static constexpr Color kClear{0.2f, 0.4f, 0.6f, 0.5f};

    void SetUp() override {
        UITest::SetUp();
        m_DisplayWidth = engine::Screen::DisplayWidth();
        m_DisplayHeight = engine::Screen::DisplayHeight();
        engine::Screen::SetDisplaySize(100, 200);
        engine::Screen::SetSize(100, 200);
        m_Root = engine::AssetFiles::Root();
        // Files left by an earlier run would upset the file counts below.
        fs::remove_all(m_Dir);
        engine::AssetFiles::SetRoot(m_Dir);
        engine::SceneRenderer::AddRenderHook();

        auto* eye = engine::SceneObject::Create("Camera");
        eye->GetTransform().SetPosition({0, 0, -10});
        m_Camera = eye->AddComponent<engine::Camera>();
        m_Camera->BackgroundColor = kClear;
        auto* off = engine::SceneObject::Create("Disabled camera")->AddComponent<engine::Camera>();
        // Pure green is expected by none of the colour checks, so a picture cleared by this camera
        // would fail them.
        off->BackgroundColor = Color(0, 1, 0, 1);
        off->Depth = 5;
        off->SetEnabled(false);

        engine::Canvas* canvas = MakeCanvas({100, 200});
        m_Scaler = canvas->GetComponent<engine::CanvasScaler>();
        auto* rect = MakeElement(*canvas, {}, {})->GetComponent<engine::RectTransform>();
        // Anchors from half the height to the top, over the full width. The colour checks rely on
        // this split: a quarter of the way up lies the clear colour, three quarters up the red
        // image.
        rect->AnchorMin = {0, 0.5f};
        rect->AnchorMax = {1, 1};
        rect->GetSceneObject().AddComponent<engine::Image>()->SetColor(Color(1, 0, 0, 1));

        m_Taker = engine::SceneObject::Create("ScreenshotTaker")->AddComponent<ScreenshotTaker>();
        // The disabled camera and the null are listed on purpose, so the runs in this fixture have
        // to get past both.
        m_Taker->Cameras = {m_Camera, off, nullptr};
        m_Taker->ScaledCanvas = m_Scaler;
    }
    // Undoes the global changes, including the resolution switcher and time scale that only some
    // tests touch, so that a test which stopped at a failed ASSERT leaves nothing behind either.
    void TearDown() override {
        engine::Screen::SetResolutionSwitcher({});
        engine::Screen::SetDisplaySize(m_DisplayWidth, m_DisplayHeight);
        engine::AssetFiles::SetRoot(m_Root);
        engine::Time::SetTimeScale(1);
        UITest::TearDown();
    }

    // Runs frames until the run ends, noting for each entry the screen size and the canvas's reference
    // resolution in the frame before its image is read.
    struct Seen {
        int Width, Height;
        Vector2 Reference;
    };
    // The limit of 2000 frames turns a run that never ends into a failed check in the caller
    // instead of a hang.
    std::map<int, Seen> RunToEnd() {
        std::map<int, Seen> seen;
        for (int frame = 0; frame < 2000 && m_Taker->ScreenshotsInProgress(); ++frame) {
            Frames(1);
            // A later frame of the same entry overwrites the earlier one, so the map keeps the
            // last state seen for it, after any wait for the screen to change size.
            if (m_Taker->CurrentEntry() >= 0)
                seen[m_Taker->CurrentEntry()] = {engine::Screen::Width(), engine::Screen::Height(),
                                                 m_Scaler->ReferenceResolution};
        }
        return seen;
    }

    // Lists whatever lies in the directory, temporary files included. A missing directory gives an
    // empty list, where directory_iterator alone would throw.
    std::vector<fs::path> Files(const std::string& directory) const {
        std::vector<fs::path> files;
        if (fs::exists(m_Dir / "Screenshots" / directory))
            for (const auto& entry : fs::directory_iterator(m_Dir / "Screenshots" / directory))
                files.push_back(entry.path());
        return files;
    }

    fs::path m_Dir = TestDirectory("screenshots") / "assets";
    fs::path m_Root;
    int m_DisplayWidth = 0, m_DisplayHeight = 0;
    engine::Camera* m_Camera = nullptr;
    engine::CanvasScaler* m_Scaler = nullptr;
    // The F12 test destroys the object this component sits on and does not use the pointer again.
    ScreenshotTaker* m_Taker = nullptr;
};

TEST_F(ScreenshotTakerTest, WritesOneOpaqueFullSizeFilePerEntryAndRestoresTheGame) {
    // "big" is twice the display in both directions, so the screen stays at 100 x 200 while the
    // file must have 200 x 400 pixels. The two "same" entries share directory and size, which
    // leaves only the tick stamp to keep their names apart.
    m_Taker->Settings = {{"big", 200, 400}, {"same", 100, 200}, {"same", 100, 200}};
    // What a run killed mid-write left goes when the next run writes there.
    fs::create_directories(m_Dir / "Screenshots/big");
    // Files("big") would count this leftover too, so the later check for exactly one file also
    // proves that it was removed.
    std::ofstream(m_Dir / "Screenshots/big/shot.png.tmp.Ab12Cd") << "half a PNG";
    engine::LogCapture log;
    Frames(1);
    EXPECT_EQ(m_Taker->DirectoryName, (m_Dir / "Screenshots").string());
    // Neither 0 nor 1, so the frozen scale, the scale after the run and the scale before it can be
    // told apart.
    engine::Time::SetTimeScale(0.5f);
    ASSERT_TRUE(m_Taker->StartScreenshots());
    EXPECT_FALSE(m_Taker->StartScreenshots()) << "a second run is refused while one is going";
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    const auto seen = RunToEnd();
    ASSERT_FALSE(m_Taker->ScreenshotsInProgress());

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.at(0).Width, 100);
    EXPECT_EQ(seen.at(0).Height, 200);
    EXPECT_EQ(seen.at(0).Reference, Vector2(50, 100)) << "the shrinker 2 halves the reference resolution";
    // The full reference resolution is back for the next entry; the halving does not carry over.
    EXPECT_EQ(seen.at(1).Reference, Vector2(100, 200));
    EXPECT_EQ(m_Taker->FailedCount(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Screenshot saved as "), 3);

    const auto big = Files("big");
    ASSERT_EQ(big.size(), 1u);
    const auto same = Files("same");
    ASSERT_EQ(same.size(), 2u) << "the tick stamps differ";
    for (const fs::path& file : {big[0], same[0], same[1]}) {
        auto image = engine::PngReader::Read(file.string());
        ASSERT_TRUE(image) << file;
        const bool isBig = file.parent_path().filename() == "big";
        EXPECT_EQ(image->Width(), isBig ? 200 : 100);
        EXPECT_EQ(image->Height(), isBig ? 400 : 200);
        int transparent = 0;
        // Pixels are four bytes each with alpha last, so the walk starts at index 3 and steps by
        // 4.
        for (std::size_t i = 3; i < image->Pixels().size(); i += 4)
            transparent += image->Pixels()[i] != 255;
        EXPECT_EQ(transparent, 0) << file;
        // The camera's clear colour below, the UI's red image above, both at full alpha.
        const Color opaqueClear(kClear.r, kClear.g, kClear.b, 1);
        // The tolerance of 2.5 / 255 lets a channel be off by two 8-bit steps.
        EXPECT_TRUE(Near(image->GetPixel(image->Width() / 2, image->Height() / 4), opaqueClear, 2.5f / 255))
            << file;
        EXPECT_TRUE(Near(image->GetPixel(image->Width() / 2, image->Height() * 3 / 4), Color(1, 0, 0, 1)))
            << file;
    }

    EXPECT_EQ(engine::Time::TimeScale(), 1) << "1, not the 0.5 before the run";
    EXPECT_EQ(engine::Screen::Width(), 100);
    EXPECT_EQ(engine::Screen::Height(), 200);
    EXPECT_EQ(m_Scaler->ReferenceResolution, Vector2(100, 200));
    EXPECT_EQ(m_Camera->TargetTexture, nullptr);
    EXPECT_EQ(m_Scaler->GetComponent<engine::Canvas>()->RenderMode,
              engine::CanvasRenderMode::ScreenSpaceOverlay);
    // The screen shows the game again.
    Frames(1);
    // The screen keeps the clear colour's own alpha of 0.5, unlike the files.
    EXPECT_TRUE(Near(PixelAt(0, 0), Color(kClear.r, kClear.g, kClear.b, kClear.a), 2.5f / 255));
}

// With no entries the run is accepted and already over when StartScreenshots returns, without a
// frame in between. The time scale still ends at 1, not at the earlier 2, and no output directory
// appears.
TEST_F(ScreenshotTakerTest, EmptySettingsOnlyFreezeAndRestore) {
    Frames(1);
    engine::Time::SetTimeScale(2);
    ASSERT_TRUE(m_Taker->StartScreenshots());
    EXPECT_FALSE(m_Taker->ScreenshotsInProgress());
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_FALSE(fs::exists(m_Dir / "Screenshots"));
}

TEST_F(ScreenshotTakerTest, GivesAnEntryUpWhenTheScreenNeverReachesItsSize) {
    // A window system that refuses every size.
    engine::Screen::SetResolutionSwitcher([](int, int) {});
    // The first size fits the display, so the screen itself would have to become 50 x 60, which
    // the empty switcher prevents. The second is the size the screen already has, so it needs no
    // switch.
    m_Taker->Settings = {{"refused", 50, 60}, {"fits", 100, 200}};
    engine::LogCapture log;
    Frames(1);
    ASSERT_TRUE(m_Taker->StartScreenshots());
    RunToEnd();
    EXPECT_FALSE(m_Taker->ScreenshotsInProgress());
    EXPECT_EQ(m_Taker->FailedCount(), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "did not reach 50x60 within 120 frames"), 1);
    EXPECT_TRUE(Files("refused").empty());
    EXPECT_EQ(Files("fits").size(), 1u) << "the next entry still runs";
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

TEST_F(ScreenshotTakerTest, AnUnwritableDirectoryCountsAsAFailure) {
    fs::create_directories(m_Dir);
    // A regular file at this path keeps the directory of that name from being created. The run
    // must still end and unfreeze the game.
    std::ofstream(m_Dir / "Screenshots") << "a file where the directory should be";
    m_Taker->Settings = {{"any", 100, 200}};
    engine::LogCapture log;
    Frames(1);
    ASSERT_TRUE(m_Taker->StartScreenshots());
    RunToEnd();
    EXPECT_EQ(m_Taker->FailedCount(), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "not written"), 1);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

TEST_F(ScreenshotTakerTest, F12StartsARunInDebugModeOnlyAndADestroyedToolGivesTheGameBack) {
    m_Taker->Settings = {{"big", 200, 400}};
    // A playground that wakes but never starts: the taker only reads its debug mode.
    auto* object = engine::SceneObject::Create("Playground");
    // Adding the component to an inactive object delays its waking until SetActive(true) below. By
    // then its settings are in place and it is disabled, which keeps it from starting.
    object->SetActive(false);
    auto* playground = object->AddComponent<PlaygroundController>();
    playground->PresentationSettings = std::make_shared<PresentationSettings>();
    playground->SetEnabled(false);
    object->SetActive(true);
    Frames(1);
    engine::Time::SetTimeScale(0.25f);
    engine::Input::Post(engine::InputEvent::KeyPress(engine::KeyCode::F12));
    Frames(3);
    ASSERT_FALSE(m_Taker->ScreenshotsInProgress()) << "a player's F12 does nothing";
    EXPECT_EQ(engine::Time::TimeScale(), 0.25f);
    playground->DebugMode = true;
    engine::Input::Post(engine::InputEvent::KeyPress(engine::KeyCode::F12));
    Frames(3);
    ASSERT_TRUE(m_Taker->ScreenshotsInProgress());
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    // Into the capture: the camera draws into the image, the UI canvas with it.
    for (int frame = 0; frame < 100 && !m_Camera->TargetTexture; ++frame)
        Frames(1);
    ASSERT_NE(m_Camera->TargetTexture, nullptr);
    auto* canvas = m_Scaler->GetComponent<engine::Canvas>();
    EXPECT_EQ(canvas->RenderMode, engine::CanvasRenderMode::ScreenSpaceCamera);
    // Only the taker's object goes; camera, canvas and scaler live on other objects and can still
    // be inspected. The extra frame lets the destruction take effect.
    m_Taker->GetSceneObject().Destroy();
    Frames(1);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_EQ(engine::Screen::Width(), 100);
    EXPECT_EQ(engine::Screen::Height(), 200);
    EXPECT_EQ(m_Camera->TargetTexture, nullptr);
    EXPECT_EQ(canvas->RenderMode, engine::CanvasRenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(m_Scaler->ReferenceResolution, Vector2(100, 200));
}

} // namespace
