#pragma once

#include "engine/render/FrameStore.h"
#include "engine/render/GraphicsContext.h"

#include <string>

struct SDL_Window;

namespace engine {

// The window backend: a resizable SDL window (vsync, HiDPI) and the GL ES 3.0 context SDL makes
// for it. A frame need only be drawn where it changed when the screen keeps the last one: where the
// window's buffer is kept across swaps (EGL), frames are drawn on it in place; elsewhere (GLX, the
// web) into a store of the drawable's size that keeps them, copied onto the window at each present.
class SdlWindowContext : public GraphicsContext {
public:
    // Throws std::runtime_error with the reason when SDL cannot open such a window.
    static std::unique_ptr<GraphicsContext> Create(int width, int height);
    ~SdlWindowContext() override;

    int DrawableWidth() const override;
    int DrawableHeight() const override;
    void SetSize(int width, int height) override;
    int DisplayWidth() const override;
    int DisplayHeight() const override;
    double RefreshRate() const override;
    unsigned DefaultFramebuffer() const override;
    bool ScreenPersists() const override { return m_DrawsInPlace || m_Store.Framebuffer() != 0; }
    void SwapBuffers() override;
    bool PumpWindowEvents() override;
    void* NativeWindow() const override { return m_Window; }

private:
    SdlWindowContext() : GraphicsContext(GraphicsMode::Window) {}
    void OpenWindow(int width, int height);
    // Starts SDL's video and opens the window; false, with video stopped again, when it cannot.
    bool StartVideoAndOpen(int width, int height, std::string& error);
    // Tells D-Bus not to launch a session bus where there is none.
    static void SkipSessionBusLaunch();
    // Opens the window and its context, or leaves neither and says why.
    bool TryOpen(int width, int height, std::string& error);

    SDL_Window* m_Window = nullptr;
    void* m_GlContext = nullptr;
    bool m_DrawsInPlace = false;
    // Follows the drawable's size, which the window system changes under a const look-up.
    mutable FrameStore m_Store;
};

} // namespace engine
