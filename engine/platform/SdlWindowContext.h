#pragma once

#include "engine/render/GraphicsContext.h"

struct SDL_Window;

namespace engine {

// The window backend: a resizable SDL window (vsync, HiDPI) and the GL ES 3.0 context SDL makes
// for it. Its default framebuffer is the window's own.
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
    void SwapBuffers() override;
    bool PumpWindowEvents() override;
    void* NativeWindow() const override { return m_Window; }

private:
    SdlWindowContext() : GraphicsContext(GraphicsMode::Window) {}
    void OpenWindow(int width, int height);

    SDL_Window* m_Window = nullptr;
    void* m_GlContext = nullptr;
};

} // namespace engine
