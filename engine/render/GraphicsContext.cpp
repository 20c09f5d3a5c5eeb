#include "engine/render/GraphicsContext.h"

#include "engine/Log.h"
#include "engine/render/GraphicsDevice.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstring>
#include <stdexcept>

namespace engine {

GraphicsContext* GraphicsContext::s_Current = nullptr;
std::uint64_t GraphicsContext::s_Generation = 0;
std::uint64_t GraphicsContext::s_LastGeneration = 0;

namespace {

std::string EglErrorText(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string("GraphicsContext: ") + what + " failed (EGL error " + code + ")";
}

bool HasExtension(const char* list, const char* name) {
    if (!list)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
            return true;
    return false;
}

} // namespace

GraphicsContext::GraphicsContext(GraphicsMode mode) : m_Mode(mode) {}

std::unique_ptr<GraphicsContext> GraphicsContext::Create(GraphicsMode mode, int width, int height) {
    if (s_Current)
        throw std::runtime_error("GraphicsContext: a context already exists");
    if (width <= 0 || height <= 0)
        throw std::runtime_error("GraphicsContext: size " + std::to_string(width) + " x " +
                                 std::to_string(height) + " is not positive");
    std::unique_ptr<GraphicsContext> context(new GraphicsContext(mode));
    if (mode == GraphicsMode::Headless)
        context->CreateHeadless();
    else
        context->CreateWindowed(width, height);
    s_Current = context.get();
    s_Generation = ++s_LastGeneration;
    if (mode == GraphicsMode::Headless)
        context->CreateDefaultFramebuffer(width, height);
    context->m_Device = std::make_unique<GraphicsDevice>(*context);
    Log::Info("Graphics: " + context->RendererName());
    return context;
}

GraphicsContext::~GraphicsContext() {
    if (s_Current == this) {
        m_Device.reset();
        DeleteDefaultFramebuffer();
        s_Current = nullptr;
        s_Generation = 0;
    }
    if (m_EglDisplay) {
        eglMakeCurrent(m_EglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_EglContext)
            eglDestroyContext(m_EglDisplay, m_EglContext);
        // No eglTerminate: it unloads Mesa's driver, whose one-time allocations then look like
        // leaks without a stack. The display is process-wide and a later context initialises it again.
    }
    if (m_SdlContext)
        SDL_GL_DeleteContext(m_SdlContext);
    if (m_Window) {
        SDL_DestroyWindow(m_Window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

GraphicsContext* GraphicsContext::Current() {
    return s_Current;
}

std::uint64_t GraphicsContext::Generation() {
    return s_Generation;
}

void GraphicsContext::CreateHeadless() {
    if (!HasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless"))
        throw std::runtime_error("GraphicsContext: EGL_MESA_platform_surfaceless is not available");
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        throw std::runtime_error("GraphicsContext: eglGetPlatformDisplayEXT is not available");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        throw std::runtime_error(EglErrorText("eglGetPlatformDisplayEXT(surfaceless)"));
    m_EglDisplay = display;
    if (!eglInitialize(display, nullptr, nullptr))
        throw std::runtime_error(EglErrorText("eglInitialize"));
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        throw std::runtime_error(EglErrorText("eglBindAPI(GLES)"));
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES3_BIT,
                                       EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0)
        throw std::runtime_error(EglErrorText("eglChooseConfig(GLES 3, RGBA8)"));
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    m_EglContext = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (m_EglContext == EGL_NO_CONTEXT)
        throw std::runtime_error(EglErrorText("eglCreateContext(GLES 3.0)"));
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_EglContext))
        throw std::runtime_error(EglErrorText("eglMakeCurrent(surfaceless)"));
}

void GraphicsContext::CreateWindowed(int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("GraphicsContext: SDL video cannot start: ") + SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    m_Window = SDL_CreateWindow("Fragmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_Window) {
        const std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("GraphicsContext: window cannot be created: " + error);
    }
    m_SdlContext = SDL_GL_CreateContext(m_Window);
    if (!m_SdlContext)
        throw std::runtime_error(std::string("GraphicsContext: GLES 3.0 context cannot be created: ") +
                                 SDL_GetError());
    if (SDL_GL_SetSwapInterval(1) != 0)
        Log::Warning(std::string("Graphics: vsync is not available: ") + SDL_GetError());
}

void GraphicsContext::CreateDefaultFramebuffer(int width, int height) {
    glGenFramebuffers(1, &m_DefaultFbo);
    glGenRenderbuffers(1, &m_ColorRenderbuffer);
    glGenRenderbuffers(1, &m_DepthRenderbuffer);
    ResizeDefaultFramebuffer(width, height);
}

void GraphicsContext::SetSize(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    if (m_Window)
        SDL_SetWindowSize(m_Window, width, height);
    else
        ResizeDefaultFramebuffer(width, height);
}

int GraphicsContext::DisplayWidth() const {
    SDL_DisplayMode mode;
    if (m_Window && SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(m_Window), &mode) == 0)
        return mode.w;
    return m_HeadlessDisplayWidth;
}

int GraphicsContext::DisplayHeight() const {
    SDL_DisplayMode mode;
    if (m_Window && SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(m_Window), &mode) == 0)
        return mode.h;
    return m_HeadlessDisplayHeight;
}

void GraphicsContext::SetHeadlessDisplaySize(int width, int height) {
    m_HeadlessDisplayWidth = width;
    m_HeadlessDisplayHeight = height;
}

void GraphicsContext::ResizeDefaultFramebuffer(int width, int height) {
    m_HeadlessWidth = width;
    m_HeadlessHeight = height;
    glBindRenderbuffer(GL_RENDERBUFFER, m_ColorRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, m_DepthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, m_DefaultFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_ColorRenderbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              m_DepthRenderbuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("GraphicsContext: offscreen framebuffer is incomplete (status " +
                                 std::to_string(status) + ")");
    glBindFramebuffer(GL_FRAMEBUFFER, previous == 0 ? m_DefaultFbo : static_cast<GLuint>(previous));
}

void GraphicsContext::DeleteDefaultFramebuffer() {
    if (m_DefaultFbo == 0)
        return;
    glDeleteFramebuffers(1, &m_DefaultFbo);
    glDeleteRenderbuffers(1, &m_ColorRenderbuffer);
    glDeleteRenderbuffers(1, &m_DepthRenderbuffer);
    m_DefaultFbo = m_ColorRenderbuffer = m_DepthRenderbuffer = 0;
}

int GraphicsContext::DrawableWidth() const {
    if (m_Mode == GraphicsMode::Headless)
        return m_HeadlessWidth;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_Window, &w, &h);
    return w;
}

int GraphicsContext::DrawableHeight() const {
    if (m_Mode == GraphicsMode::Headless)
        return m_HeadlessHeight;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_Window, &w, &h);
    return h;
}

void GraphicsContext::SwapBuffers() {
    if (m_Window)
        SDL_GL_SwapWindow(m_Window);
    else
        glFlush();
}

bool GraphicsContext::PumpWindowEvents() {
    if (!m_Window)
        return true;
    bool keepRunning = true;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT)
            keepRunning = false;
    return keepRunning;
}

std::string GraphicsContext::RendererName() const {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
}

} // namespace engine
