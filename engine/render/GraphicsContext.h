#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class GraphicsDevice;

// How the graphics context presents: an offscreen one for tests and tools, or a desktop window.
enum class GraphicsMode { Headless, Window };

// The GL ES 3.0 context the renderer draws with. Both modes draw into a "default framebuffer"
// the same way: headless mode backs it with an offscreen framebuffer of the requested size.
class GraphicsContext {
public:
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // Creates a context and makes it current; throws std::runtime_error with the reason on failure.
    // Only one context exists at a time.
    static std::unique_ptr<GraphicsContext> Create(GraphicsMode mode, int width, int height);
    // The context that exists, or null.
    static GraphicsContext* Current();
    // Identifies the current context (0 when there is none): GL names made under another
    // generation are dead and must not be deleted or bound.
    static std::uint64_t Generation();

    GraphicsMode Mode() const { return m_Mode; }
    // Width and height of the default framebuffer in pixels.
    int DrawableWidth() const;
    int DrawableHeight() const;
    // Asks for a new size of the default framebuffer: headless it is reallocated at once; a window
    // is resized, and the drawable follows once the window system has applied it.
    void SetSize(int width, int height);
    // The resolution of the display the window is on; headless, a fixed 1920 x 1080 unless set.
    int DisplayWidth() const;
    int DisplayHeight() const;
    void SetHeadlessDisplaySize(int width, int height);
    // The framebuffer object that stands for the default framebuffer (0 for a window).
    unsigned DefaultFramebuffer() const { return m_DefaultFbo; }

    // Presents the frame (window mode); headless it only flushes.
    void SwapBuffers();
    // Drains the window's events; false once the user asked to quit. Sizes are read live, so a
    // resize needs nothing here. The input layer later takes over event polling through NativeWindow().
    bool PumpWindowEvents();
    // The SDL window for the engine's input layer (null headless).
    SDL_Window* NativeWindow() const { return m_Window; }

    // The draw API of this context.
    GraphicsDevice& Device() { return *m_Device; }

    // The GL renderer string (for logs).
    std::string RendererName() const;

private:
    explicit GraphicsContext(GraphicsMode mode);
    void CreateHeadless();
    void CreateWindowed(int width, int height);
    void CreateDefaultFramebuffer(int width, int height);
    void ResizeDefaultFramebuffer(int width, int height);
    void DeleteDefaultFramebuffer();

    GraphicsMode m_Mode;
    void* m_EglDisplay = nullptr;
    void* m_EglContext = nullptr;
    SDL_Window* m_Window = nullptr;
    void* m_SdlContext = nullptr;
    unsigned m_DefaultFbo = 0;
    unsigned m_ColorRenderbuffer = 0;
    unsigned m_DepthRenderbuffer = 0;
    int m_HeadlessWidth = 0;
    int m_HeadlessHeight = 0;
    int m_HeadlessDisplayWidth = 1920;
    int m_HeadlessDisplayHeight = 1080;
    std::unique_ptr<GraphicsDevice> m_Device;

    static GraphicsContext* s_Current;
    static std::uint64_t s_Generation;
    static std::uint64_t s_LastGeneration;
};

} // namespace engine
