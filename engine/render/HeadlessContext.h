#pragma once

#include "engine/render/FrameStore.h"
#include "engine/render/GraphicsContext.h"

namespace engine {

// The headless backend: a GL ES 3.0 context on EGL's surfaceless platform (Mesa), drawing into an
// offscreen framebuffer that stands for the default one. Tests, tools and --headless runs use it.
class HeadlessContext : public GraphicsContext {
public:
    // Throws std::runtime_error with the reason when EGL cannot give such a context.
    static std::unique_ptr<GraphicsContext> Create(int width, int height);
    ~HeadlessContext() override;

    int DrawableWidth() const override { return m_Screen.Width(); }
    int DrawableHeight() const override { return m_Screen.Height(); }
    void SetSize(int width, int height) override;
    unsigned DefaultFramebuffer() const override { return m_Screen.Framebuffer(); }
    bool ScreenPersists() const override { return m_Screen.Framebuffer() != 0; }
    void SwapBuffers() override;

private:
    HeadlessContext() : GraphicsContext(GraphicsMode::Headless) {}
    void CreateEglContext();

    void* m_EglDisplay = nullptr;
    void* m_EglContext = nullptr;
    FrameStore m_Screen;
};

} // namespace engine
