#pragma once

#include "engine/render/GraphicsContext.h"

#include <memory>
#include <string>

union SDL_Event;

namespace engine {

class Texture2D;

// What the program shows its frames on: a window (vsync, resizable) or a headless framebuffer, the
// same drawing code for both. While it is open the cameras render in the frame's Render phase and,
// with a window, its events are pumped before the update (closing it quits, resizing sets the
// Screen size). While the window is hidden or minimised nothing is drawn or presented; the next
// expose draws again.
class Display {
public:
    // Creates the graphics context and hooks it into the frame; throws std::runtime_error with the
    // reason when the context cannot be made. Only one display may be open.
    static std::unique_ptr<Display> Open(GraphicsMode mode, int width, int height);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    GraphicsContext& Context() { return *m_Context; }

    // Keeps a copy of the frame rendered last; call it before Present, which may discard the frame.
    void CaptureFrame();
    // Shows the frame rendered last (headless it only flushes; hidden it does nothing).
    void Present();
    // True while the window is hidden or minimised (never headless).
    bool IsHidden() const { return m_Hidden; }
    // Frames per second of the display the window is on; 0 when unknown or headless.
    double RefreshRate() const { return m_Context->RefreshRate(); }
    // Writes the captured frame (the current one when none was captured) as an opaque PNG; false
    // (logged with the path) on failure.
    bool WriteScreenshot(const std::string& path);

private:
    explicit Display(std::unique_ptr<GraphicsContext> context);
    void FollowDrawableSize();
    void FollowWindowEvent(const SDL_Event& event);

    std::unique_ptr<GraphicsContext> m_Context;
    std::shared_ptr<Texture2D> m_Captured;
    int m_RenderHook = 0;
    int m_PumpHook = 0;
    int m_WindowListener = 0;
    bool m_Hidden = false;
};

} // namespace engine
