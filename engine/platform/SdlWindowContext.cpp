#include "engine/platform/SdlWindowContext.h"

#include "engine/Log.h"
#include "engine/render/PreservedSwap.h"
#include "engine/render/ScreenRecorder.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <stdexcept>

namespace engine {

std::unique_ptr<GraphicsContext> SdlWindowContext::Create(int width, int height) {
    CheckCanCreate(width, height);
    std::unique_ptr<SdlWindowContext> context(new SdlWindowContext());
    context->OpenWindow(width, height);
    context->Activate();
#ifdef __EMSCRIPTEN__
    // WebGL keeps the buffer only when the canvas asked for it at creation.
    context->m_DrawsInPlace = false;
#else
    context->m_DrawsInPlace = PreservedSwap::Request();
#endif
    if (!context->m_DrawsInPlace)
        context->m_Store.Resize(context->DrawableWidth(), context->DrawableHeight());
    context->CreateDevice();
    return context;
}

SdlWindowContext::~SdlWindowContext() {
    ReleaseDevice();
    if (m_GlContext)
        m_Store.Delete();
    Deactivate();
    if (m_GlContext)
        SDL_GL_DeleteContext(m_GlContext);
    if (m_Window) {
        SDL_DestroyWindow(m_Window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void SdlWindowContext::OpenWindow(int width, int height) {
    SkipSessionBusLaunch();
    // Through EGL the window's buffer can be kept across swaps, which GLX cannot promise; GLX where
    // EGL cannot make the window's context. SDL picks EGL or GLX when its video starts, so the hint
    // goes first: set later, SDL would first build a GLX context of its own to look at.
    std::string error;
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (!StartVideoAndOpen(width, height, error)) {
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
        if (!StartVideoAndOpen(width, height, error))
            throw std::runtime_error("GraphicsContext: " + error);
    }
    if (SDL_GL_SetSwapInterval(1) != 0)
        Log::Warning(std::string("Graphics: vsync is not available: ") + SDL_GetError());
}

bool SdlWindowContext::StartVideoAndOpen(int width, int height, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video cannot start: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (TryOpen(width, height, error))
        return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}

void SdlWindowContext::SkipSessionBusLaunch() {
#ifndef __EMSCRIPTEN__
    // Without a session bus SDL's D-Bus client would try to launch one (dbus-launch) at video start,
    // for a screensaver inhibitor and input methods that have no bus to talk to anyway.
    if (!SDL_getenv("DBUS_SESSION_BUS_ADDRESS"))
        SDL_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
#endif
}

bool SdlWindowContext::TryOpen(int width, int height, std::string& error) {
    m_Window = SDL_CreateWindow("Fragmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_Window) {
        error = std::string("window cannot be created: ") + SDL_GetError();
        return false;
    }
    m_GlContext = SDL_GL_CreateContext(m_Window);
    if (m_GlContext)
        return true;
    error = std::string("GLES 3.0 context cannot be created: ") + SDL_GetError();
    SDL_DestroyWindow(m_Window);
    m_Window = nullptr;
    return false;
}

void SdlWindowContext::SetSize(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    SDL_SetWindowSize(m_Window, width, height);
}

int SdlWindowContext::DisplayWidth() const {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(m_Window), &mode) == 0)
        return mode.w;
    return GraphicsContext::DisplayWidth();
}

double SdlWindowContext::RefreshRate() const {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(m_Window), &mode) == 0)
        return mode.refresh_rate;
    return 0;
}

int SdlWindowContext::DisplayHeight() const {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(m_Window), &mode) == 0)
        return mode.h;
    return GraphicsContext::DisplayHeight();
}

int SdlWindowContext::DrawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_Window, &w, &h);
    return w;
}

int SdlWindowContext::DrawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_Window, &w, &h);
    return h;
}

unsigned SdlWindowContext::DefaultFramebuffer() const {
    if (m_DrawsInPlace)
        return 0;
    const int width = DrawableWidth(), height = DrawableHeight();
    if (width > 0 && height > 0 && (width != m_Store.Width() || height != m_Store.Height()))
        m_Store.Resize(width, height);
    return m_Store.Framebuffer();
}

void SdlWindowContext::SwapBuffers() {
    // A window (and a page's canvas) goes on showing its last frame until it is drawn on again: a
    // frame that changed nothing is not presented, and nothing new has to be composited.
    if (ScreenRecorder::LastFrameUnchanged())
        return;
    if (!m_DrawsInPlace)
        m_Store.CopyTo(0);
    SDL_GL_SwapWindow(m_Window);
#ifdef __EMSCRIPTEN__
    EM_ASM({ Module.fragmoraPresentedFrames = (Module.fragmoraPresentedFrames || 0) + 1; });
#endif
}

bool SdlWindowContext::PumpWindowEvents() {
    bool keepRunning = true;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT)
            keepRunning = false;
    return keepRunning;
}

} // namespace engine
