/*
 * Writes one PNG for each configured size while the game is frozen. StartScreenshots launches
 * ScreenshotProcedure as a routine, which for each entry resizes the window, waits some frames,
 * has m_Capture redirect the cameras into a texture, saves the image and undoes the redirect. The
 * starting window size and canvas reference are kept in members, because Finish has to restore
 * them both at the routine's end and when OnDestroy cuts a run short.
 */
#include "tools/ScreenshotTaker.h"

#include "core/Board.h"
#include "engine/AssetFiles.h"
#include "engine/AtomicFile.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace Quill::Plugins::ScreenshotTaker {

namespace {

// Ticks (100 ns) from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000;
// Waited twice for each size, once after the resize and once after the redirect, which makes 60
// frames.
constexpr int kSettleFrames = 30;

} // namespace

bool ScreenshotTaker::StartScreenshots() {
    // The flag stays set until Finish. A second run at the same time would record the first one's
    // changed window size as the size to return to.
    if (m_ScreenshotsInProgress)
        return false;
    m_ScreenshotsInProgress = true;
    StartRoutine(ScreenshotProcedure());
    return true;
}

void ScreenshotTaker::Awake() {
    s_ActiveInstance = this;
}

void ScreenshotTaker::Start() {
    // An absolute DirectoryName replaces the root here instead of going below it, as
    // std::filesystem's operator/ does.
    DirectoryName = (engine::AssetFiles::Root() / DirectoryName).string();
}

// A developer's key: a run freezes the game, resizes the window and writes into the assets.
void ScreenshotTaker::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::F12))
        return;
    if (const Board* board = Board::ActiveInstance(); board && board->DebugMode)
        StartScreenshots();
}

// Fits the window to the display while keeping the shape of the picture. On a 1920x1080 display,
// 3840x1080 gives the ratios 2 and 1, so shrinker is 2 and the window 1920x540; 1280x720 fits
// already and keeps its size with shrinker 1. Fractions of a pixel are dropped.
void ScreenshotTaker::ComputeResolution(const ScreenshotSettings& settings, int& effectiveWidth,
                                        int& effectiveHeight, float& shrinker) {
    const float byWidth =
        static_cast<float>(settings.Width) / static_cast<float>(engine::Screen::DisplayWidth());
    const float byHeight =
        static_cast<float>(settings.Height) / static_cast<float>(engine::Screen::DisplayHeight());
    shrinker = std::max(byWidth, byHeight);
    if (shrinker <= 1) {
        shrinker = 1;
        effectiveWidth = settings.Width;
        effectiveHeight = settings.Height;
        return;
    }
    effectiveWidth = static_cast<int>(static_cast<float>(settings.Width) / shrinker);
    effectiveHeight = static_cast<int>(static_cast<float>(settings.Height) / shrinker);
}

std::string ScreenshotTaker::GetFileName(int width, int height) const {
    return FileNamePrefix + "_" + std::to_string(width) + "x" + std::to_string(height) + "_" +
           std::to_string(LocalTicks()) + ".png";
}

std::int64_t ScreenshotTaker::LocalTicks() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Converting to nanoseconds first makes the division by 100 right whatever unit the system
    // clock counts in. tm_gmtoff is in seconds, and a second has 10000000 ticks: one hour east of
    // UTC adds 36000000000.
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    return kUnixEpochTicks + sinceEpoch / 100 + static_cast<std::int64_t>(local.tm_gmtoff) * 10000000;
}

std::vector<engine::Ref<engine::Camera>> ScreenshotTaker::CameraList() const {
    std::vector<engine::Camera*> cameras;
    for (const auto& camera : Cameras)
        cameras.push_back(camera.Get());
    if (Board* board = Board::ActiveInstance())
        cameras.push_back(board->MainCamera.Get());
    // Has to come before the sort, whose comparison dereferences every pointer.
    std::erase_if(cameras, [](engine::Camera* camera) { return !camera || !camera->IsActiveAndEnabled(); });
    // Lowest depth first, as ScreenshotCapture::Begin expects, since it takes the last camera as
    // the top one. Cameras of equal depth keep their order, with the board's camera after those of
    // the list.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const engine::Camera* a, const engine::Camera* b) { return a->Depth < b->Depth; });
    cameras.erase(std::unique(cameras.begin(), cameras.end()), cameras.end());
    return {cameras.begin(), cameras.end()};
}

void ScreenshotTaker::SetReferenceResolution(engine::Vector2 resolution) const {
    if (engine::CanvasScaler* scaler = ScaledCanvas.Get())
        scaler->ReferenceResolution = resolution;
}

bool ScreenshotTaker::WriteImage(engine::RenderTexture& texture, const std::string& path) {
    engine::GraphicsContext* context = engine::GraphicsContext::Current();
    if (!context) {
        engine::Log::Error("Screenshot " + path + " not written: there is no graphics context");
        return false;
    }
    engine::GraphicsDevice& device = context->Device();
    // ReadPixels is given only a rectangle, so the texture has to be the current target while it
    // runs; the target is reset right after.
    device.SetRenderTarget(&texture);
    const auto image = device.ReadPixels(0, 0, texture.Width(), texture.Height());
    device.SetRenderTarget(nullptr);
    return engine::PngWriter::WriteOpaque(path, *image);
}

engine::Routine ScreenshotTaker::ScreenshotProcedure() {
    // The waits below count frames, not seconds, so they still end while game time stands still.
    engine::Time::SetTimeScale(0);
    m_StartWidth = engine::Screen::Width();
    m_StartHeight = engine::Screen::Height();
    m_StartReference = ScaledCanvas ? ScaledCanvas->ReferenceResolution : engine::Vector2{0, 0};
    const engine::Vector2 startReference = m_StartReference;
    m_FailedCount = 0;
    // A copy: the list may be edited while the run waits.
    const std::vector<ScreenshotSettings> entries = Settings;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const ScreenshotSettings& entry = entries[index];
        m_ResolutionToSwitch = static_cast<int>(index);
        int width = 0, height = 0;
        float shrinker = 1;
        ComputeResolution(entry, width, height, shrinker);
        // The texture has the full requested size even when the window has to be smaller.
        const auto texture = engine::RenderTexture::GetTemporary(entry.Width, entry.Height, 24);
        engine::Screen::SetResolution(width, height);
        co_await engine::WaitEndOfFrame{};
        int waited = 0;
        // The resize may take some frames to show, or may never reach the wanted size; the limit
        // keeps the run from hanging with the game frozen.
        while ((engine::Screen::Width() != width || engine::Screen::Height() != height) &&
               waited < kMaxScreenWaitFrames) {
            ++waited;
            co_await engine::WaitEndOfFrame{};
        }
        if (engine::Screen::Width() != width || engine::Screen::Height() != height) {
            engine::Log::Error("Screenshot " + std::to_string(entry.Width) + "x" +
                               std::to_string(entry.Height) + " skipped: the screen did not reach " +
                               std::to_string(width) + "x" + std::to_string(height) + " within " +
                               std::to_string(kMaxScreenWaitFrames) + " frames");
            // The redirect has not begun and the canvas reference is unchanged at this point, so
            // the texture is all there is to give back before the next entry.
            engine::RenderTexture::ReleaseTemporary(texture);
            ++m_FailedCount;
            continue;
        }
        const std::vector<engine::Ref<engine::Camera>> cameras = CameraList();
        for (int frame = 0; frame < kSettleFrames; ++frame)
            co_await engine::WaitEndOfFrame{};

        m_Capture.Begin(cameras, texture, ScaledCanvas.Get());
        // Divided by the same factor as the window: with shrinker 2, a reference of 1920x1080
        // becomes 960x540.
        SetReferenceResolution(startReference / shrinker);
        for (int frame = 0; frame < kSettleFrames; ++frame)
            co_await engine::WaitEndOfFrame{};

        const std::filesystem::path directory = std::filesystem::path(DirectoryName) / entry.DirectoryName;
        std::error_code problem;
        std::filesystem::create_directories(directory, problem);
        if (!problem)
            engine::AtomicFile::RemoveLeftovers(directory); // the screenshots' folder is the game's
        const std::string path = (directory / GetFileName(entry.Width, entry.Height)).string();
        // When the folder could not be made, WriteImage is not called; the path is still built
        // because the log line below names it.
        const bool written = !problem && WriteImage(*texture, path);
        if (problem)
            engine::Log::Error("Screenshot " + path + " not written: " + problem.message());

        // The cameras must let go of the texture before it is released.
        m_Capture.End();
        engine::RenderTexture::ReleaseTemporary(texture);
        if (written)
            engine::Log::Info("Screenshot saved as " + path);
        else
            ++m_FailedCount;
        co_await engine::WaitEndOfFrame{};
        SetReferenceResolution(startReference);
    }
    Finish();
}

void ScreenshotTaker::Finish() {
    // Does nothing after a completed run, whose entries have ended their own capture; it matters
    // when OnDestroy arrives between Begin and End.
    m_Capture.End();
    engine::Screen::SetResolution(m_StartWidth, m_StartHeight);
    m_ScreenshotsInProgress = false;
    m_ResolutionToSwitch = -1;
    engine::Time::SetTimeScale(1);
    SetReferenceResolution(m_StartReference);
}

void ScreenshotTaker::OnDestroy() {
    if (m_ScreenshotsInProgress)
        Finish();
}

} // namespace Quill::Plugins::ScreenshotTaker
