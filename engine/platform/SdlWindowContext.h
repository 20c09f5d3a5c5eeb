#pragma once

#include "engine/render/FrameStore.h"
#include "engine/render/GraphicsContext.h"

struct SDL_Window;

namespace engine {

// The window backend: a resizable SDL window (vsync, HiDPI) and the GL ES 3.0 context SDL makes
// for it. Frames are drawn into a store of the drawable's size that keeps them (the window's own
// buffers are undefined after a swap), so that a frame need only be drawn where it changed; each
// present copies the store onto the window.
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
    bool ScreenPersists() const override { return m_Store.Framebuffer() != 0; }
    void SwapBuffers() override;
    bool PumpWindowEvents() override;
    void* NativeWindow() const override { return m_Window; }

private:
    SdlWindowContext() : GraphicsContext(GraphicsMode::Window) {}
    void OpenWindow(int width, int height);

    SDL_Window* m_Window = nullptr;
    void* m_GlContext = nullptr;
    // Follows the drawable's size, which the window system changes under a const look-up.
    mutable FrameStore m_Store;
};

} // namespace engine
