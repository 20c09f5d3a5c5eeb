#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class GraphicsDevice;

// How the graphics context presents: an offscreen one for tests and tools, or a desktop window.
enum class GraphicsMode { Headless, Window };

// The GL ES 3.0 context the renderer draws with, behind which a backend stands: the headless one
// (EGL surfaceless, engine/render/HeadlessContext) or a window (engine/platform/). Every backend
// draws into a "default framebuffer" the same way: headless backs it with an offscreen framebuffer
// of the requested size.
class GraphicsContext {
public:
    virtual ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // Creates the backend for the mode and makes its context current; throws std::runtime_error
    // with the reason on failure. Only one context exists at a time. The platform layer picks the
    // backend (engine/platform/GraphicsBackends.cpp).
    static std::unique_ptr<GraphicsContext> Create(GraphicsMode mode, int width, int height);
    // The context that exists, or null.
    static GraphicsContext* Current();
    // Identifies the current context (0 when there is none): GL names made under another
    // generation are dead and must not be deleted or bound.
    static std::uint64_t Generation();

    GraphicsMode Mode() const { return m_Mode; }
    // Width and height of the default framebuffer in pixels.
    virtual int DrawableWidth() const = 0;
    virtual int DrawableHeight() const = 0;
    // Asks for a new size of the default framebuffer: headless it is reallocated at once; a window
    // is resized, and the drawable follows once the window system has applied it.
    virtual void SetSize(int width, int height) = 0;
    // The resolution of the display the window is on; headless (or when the window system cannot
    // tell), a fixed 1920 x 1080 unless set.
    virtual int DisplayWidth() const { return m_FallbackDisplayWidth; }
    virtual int DisplayHeight() const { return m_FallbackDisplayHeight; }
    // Frames per second of the display the window is on; 0 when unknown (headless).
    virtual double RefreshRate() const { return 0; }
    void SetHeadlessDisplaySize(int width, int height);
    // The framebuffer object that stands for the default framebuffer (0 for a window's own).
    virtual unsigned DefaultFramebuffer() const { return 0; }
    // Whether the default framebuffer keeps its pixels from one frame to the next, so that a frame
    // need only be drawn where it changed.
    virtual bool ScreenPersists() const { return false; }

    // Presents the frame (window mode); headless it only flushes.
    virtual void SwapBuffers() = 0;
    // Drains the window's events; false once the user asked to quit. Sizes are read live, so a
    // resize needs nothing here. The platform layer later takes over event polling.
    virtual bool PumpWindowEvents() { return true; }
    // The window system's handle of the window (null headless).
    virtual void* NativeWindow() const { return nullptr; }

    // The draw API of this context.
    GraphicsDevice& Device() { return *m_Device; }

    // The GL renderer string (for logs).
    std::string RendererName() const;

protected:
    explicit GraphicsContext(GraphicsMode mode);
    // Throws unless a context of this size may be made now.
    static void CheckCanCreate(int width, int height);
    // Called by a backend once its GL context is current: this becomes the current context.
    void Activate();
    // Makes the draw API and logs the renderer; after Activate and the default framebuffer.
    void CreateDevice();
    bool IsCurrent() const { return s_Current == this; }
    // Called by a backend before it tears its GL context down: the device goes, and this stops
    // being current. Safe to call twice.
    void ReleaseDevice();
    void Deactivate();

private:
    GraphicsMode m_Mode;
    int m_FallbackDisplayWidth = 1920;
    int m_FallbackDisplayHeight = 1080;
    std::unique_ptr<GraphicsDevice> m_Device;

    static GraphicsContext* s_Current;
    static std::uint64_t s_Generation;
    static std::uint64_t s_LastGeneration;
};

} // namespace engine
