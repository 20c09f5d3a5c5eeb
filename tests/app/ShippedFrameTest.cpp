#include "support/EngineReset.h"

#include "engine/render/GraphicsTest.h"

#include "app/GameAssets.h"
#include "app/LoaderScene.h"
#include "app/MainScene.h"
#include "core/FragmentController.h"
#include "engine/Application.h"
#include "engine/AssetFiles.h"
#include "engine/BoundedFile.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/render/DrawShortcuts.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ScreenRecorder.h"
#include "playground/PlaygroundController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540, kHeight = 960;

struct FrameCase {
    const char* Name;
    int Scene;
    // A shipped image the frame draws opaque, so that the shortcut is taken; null for none.
    const char* OpaqueImage;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.Name;
}

// Frames of the shipped game, each drawn with the renderer's shortcuts and without them.
class ShippedFrame : public testing::TestWithParam<FrameCase> {
protected:
    void SetUp() override {
        ResetEngineState();
        engine_test::SharedGraphicsContext().SetSize(kWidth, kHeight);
        engine::Screen::SetSize(kWidth, kHeight);
        m_Data = fs::temp_directory_path() / ("fragmora-shipped-frame-" + std::to_string(::getpid()));
        Start(GetParam().Scene);
    }

    void Start(int scene) {
        const fs::path assets = FRAGMORA_SOURCE_DIR "/assets";
        engine::AssetFiles::SetRoot(assets);
        engine::Preferences::Open(m_Data);
        engine::Preferences::SetInt("LevelNum", 1);
        const GameAssets game = GameAssets::Load(assets);
        engine::SceneManager::Register(LoaderScene::kBuildIndex, "Loader",
                                       [game](engine::Scene&) { LoaderScene::Build(game); });
        engine::SceneManager::Register(MainScene::kBuildIndex, "Main",
                                       [game](engine::Scene&) { MainScene::Build(game); });
        engine::SceneManager::LoadSceneNow(scene);
        // Three frames: the level is set up and baked; the loader starts no load yet.
        for (int i = 0; i < 3; ++i)
            engine::Application::Tick(1.0f / 60);
    }
    void TearDown() override {
        engine::DrawShortcuts::SetEnabled(true);
        ResetEngineState();
        fs::remove_all(m_Data);
    }

    static std::shared_ptr<engine::Texture2D> Frame(bool shortcuts) {
        engine::DrawShortcuts::SetEnabled(shortcuts);
        engine::GraphicsDevice& device = engine_test::SharedGraphicsContext().Device();
        device.SetRenderTarget(nullptr);
        device.Clear(true, true, engine::Color(1, 0, 1, 1));
        engine::SceneRenderer::RenderAll();
        return device.ReadPixels(0, 0, kWidth, kHeight);
    }

    // A frame played on: the background drifts and a fragment is carried across the screen.
    static void PlayOn() {
        if (PlaygroundController* playground = PlaygroundController::ActiveInstance())
            if (std::vector<FragmentController*> fragments = playground->Fragments(); !fragments.empty()) {
                engine::Transform& carried = fragments.front()->GetTransform();
                carried.SetPosition(carried.Position() + engine::Vector3{0.04f, 0.07f, 0});
            }
        engine::Application::Tick(1.0f / 60);
    }

    fs::path m_Data;
};

TEST_P(ShippedFrame, IsTheSameImageWithAndWithoutShortcuts) {
    if (GetParam().OpaqueImage) {
        auto bytes =
            engine::AssetFiles::ReadBytes(GetParam().OpaqueImage, engine::BoundedFile::kPictureLimit);
        ASSERT_TRUE(bytes);
        engine::Texture2D image(1, 1);
        ASSERT_TRUE(image.LoadImage(*bytes));
        ASSERT_TRUE(image.IsOpaque()) << GetParam().OpaqueImage << " is drawn without blending";
    }
    // Frames go on, so that what stays the same from frame to frame may be kept and copied back.
    std::shared_ptr<engine::Texture2D> plain;
    for (int frame = 0; frame < 3; ++frame) {
        engine::Application::Tick(1.0f / 60);
        const auto fast = Frame(true);
        plain = Frame(false);
        ASSERT_EQ(plain->Pixels().size(), fast->Pixels().size());
        std::size_t worstAt = 0;
        const int worst = engine_test::WorstChannelDifference(*plain, *fast, worstAt);
        EXPECT_LE(worst, 1) << "frame " << frame << ", pixel (" << worstAt / 4 % kWidth << ", "
                            << worstAt / 4 / kWidth << ") channel " << worstAt % 4;
    }
    // Something was drawn over the magenta the frame starts from.
    const engine::Color corner = plain->GetPixel(kWidth / 2, kHeight / 2);
    EXPECT_FALSE(corner.r == 1 && corner.g == 0 && corner.b == 1);
}

// Frame after frame drawn only where it changed, each the very image of the same frame drawn whole.
TEST_P(ShippedFrame, FramesDrawnWhereTheyChangedAreTheFramesDrawnWhole) {
    engine::GraphicsDevice& device = engine_test::SharedGraphicsContext().Device();
    device.SetRenderTarget(nullptr);
    int partialFrames = 0;
    for (int frame = 0; frame < 8; ++frame) {
        PlayOn();
        engine::SceneRenderer::RenderAll();
        partialFrames += engine::ScreenRecorder::LastPartialRects() > 0 ? 1 : 0;
        const auto inPart = device.ReadPixels(0, 0, kWidth, kHeight);
        engine::ScreenRecorder::ScreenTouched();
        engine::SceneRenderer::RenderAll();
        const auto whole = device.ReadPixels(0, 0, kWidth, kHeight);
        std::size_t at = 0;
        EXPECT_EQ(engine_test::WorstChannelDifference(*whole, *inPart, at), 0)
            << "frame " << frame << ", pixel (" << at / 4 % kWidth << ", " << at / 4 / kWidth << ") channel "
            << at % 4;
    }
    // The loader stands still until its load starts (nothing to draw again); the level moves.
    if (GetParam().Scene == MainScene::kBuildIndex) {
        EXPECT_GT(partialFrames, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ShippedFrame,
    testing::Values(FrameCase{"Loader", LoaderScene::kBuildIndex, "ui/loader_background.png"},
                    FrameCase{"Level", MainScene::kBuildIndex, nullptr}),
    [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.Name); });

} // namespace
