#pragma once

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/SceneSingleton.h"
#include "engine/Vector2.h"
#include "tools/ScreenshotCapture.h"
#include "tools/ScreenshotSettings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Camera;
class CanvasScaler;
class RenderTexture;
class SceneObject;
} // namespace engine

namespace Quill::Plugins::ScreenshotTaker {

// Renders the running game into PNG files at each configured size, one file per entry, without the
// display having to be that large: game time stands still, the screen shrinks to fit the display,
// the UI's reference resolution shrinks with it, and the cameras draw into an image of the full size.
// F12 starts a run in debug mode; StartScreenshots does so from code.
class ScreenshotTaker : public engine::SceneSingleton<ScreenshotTaker> {
public:
    // The root directory; when the component starts it becomes the packaged-assets directory joined
    // with this name.
    std::string DirectoryName = "Screenshots";
    std::string FileNamePrefix = "scr";
    // The sizes, taken in this order.
    std::vector<ScreenshotSettings> Settings;
    // The UI's scaler, whose reference resolution is scaled during a capture.
    engine::Ref<engine::CanvasScaler> ScaledCanvas;
    engine::Ref<engine::SceneObject> DioramaRoot;
    // Cameras captured besides the playground's main camera.
    std::vector<engine::Ref<engine::Camera>> Cameras;

    // The number of frames a capture waits for the screen to reach its size before it gives that
    // entry up (a window system may refuse the size).
    static constexpr int kMaxScreenWaitFrames = 120;

    // Starts a run unless one is in progress; false then.
    bool StartScreenshots();
    bool ScreenshotsInProgress() const { return m_ScreenshotsInProgress; }
    // Entries of the last run that wrote no file.
    int FailedCount() const { return m_FailedCount; }
    // The index in Settings of the entry being captured (-1 between runs).
    int CurrentEntry() const { return m_ResolutionToSwitch; }

    // The window size for an entry on the current display and the factor it is shrunk by (1 when the
    // entry fits the display); the size's fractions are dropped.
    static void ComputeResolution(const ScreenshotSettings& settings, int& effectiveWidth,
                                  int& effectiveHeight, float& shrinker);
    // Prefix_WxH_ticks.png, the ticks being the local time in 100-nanosecond units since the year 1.
    std::string GetFileName(int width, int height) const;
    static std::int64_t LocalTicks();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    // A run cut short (its scene unloads) still gives the game its time, screen and cameras back.
    void OnDestroy() override;

private:
    engine::Routine ScreenshotProcedure();
    // Cameras, then the playground's main camera; the live, enabled ones sorted by depth.
    std::vector<engine::Ref<engine::Camera>> CameraList() const;
    void SetReferenceResolution(engine::Vector2 resolution) const;
    // The end of a run: the screen size, time scale 1 and the canvas's reference resolution.
    void Finish();
    // Reads the render texture, makes it opaque and writes it as PNG; false (logged) on failure.
    static bool WriteImage(engine::RenderTexture& texture, const std::string& path);

    bool m_ScreenshotsInProgress = false;
    int m_ResolutionToSwitch = -1;
    int m_FailedCount = 0;
    int m_StartWidth = 0;
    int m_StartHeight = 0;
    engine::Vector2 m_StartReference{0, 0};
    ScreenshotCapture m_Capture;
};

} // namespace Quill::Plugins::ScreenshotTaker
