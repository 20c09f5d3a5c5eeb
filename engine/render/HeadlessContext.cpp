/*
 * Builds a GL ES 3.0 context without a window or an EGL surface and uses m_Screen as the
 * framebuffer to draw into. Create makes the EGL context, activates it, sizes the screen and then
 * makes the device, as each step needs the one before. If a step throws, the destructor takes down
 * the half-built object, so it has to cope with a missing display, context or activation.
 */
#include "engine/render/HeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstring>
#include <stdexcept>

namespace engine {

namespace {

std::string EglErrorText(const char* what) {
    char code[16];
    // eglGetError also resets the error, so this has to run before any other EGL call.
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string("GraphicsContext: ") + what + " failed (EGL error " + code + ")";
}

bool HasExtension(const char* list, const char* name) {
    if (!list)
        return false;
    const std::size_t length = std::strlen(name);
    // A hit counts only as a whole word: looking for EGL_KHR_image in "EGL_KHR_image_base
    // EGL_KHR_image", the first hit is followed by an underscore, so the search goes on to the
    // second.
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
            return true;
    return false;
}

} // namespace

std::unique_ptr<GraphicsContext> HeadlessContext::Create(int width, int height) {
    CheckCanCreate(width, height);
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<HeadlessContext> context(new HeadlessContext());
    context->CreateEglContext();
    context->Activate();
    context->m_Screen.Resize(width, height);
    context->CreateDevice();
    return context;
}

HeadlessContext::~HeadlessContext() {
    // The device and the screen go while the GL context is still current. The base destructor then
    // finds this deactivated and does nothing more.
    if (IsCurrent()) {
        ReleaseDevice();
        m_Screen.Delete();
        Deactivate();
    }
    if (m_EglDisplay) {
        // EGL puts off destroying a context that is still current, so it is unbound first.
        eglMakeCurrent(m_EglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_EglContext)
            eglDestroyContext(m_EglDisplay, m_EglContext);
        // No eglTerminate: it unloads Mesa's driver, whose one-time allocations then look like
        // leaks without a stack. The display is process-wide and a later context initialises it again.
    }
}

void HeadlessContext::CreateEglContext() {
    // eglGetProcAddress may return a pointer even for a function that is not supported, so the
    // extension is checked first.
    if (!HasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless"))
        throw std::runtime_error("GraphicsContext: EGL_MESA_platform_surfaceless is not available");
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        throw std::runtime_error("GraphicsContext: eglGetPlatformDisplayEXT is not available");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);
    if (display == EGL_NO_DISPLAY)
        throw std::runtime_error(EglErrorText("eglGetPlatformDisplayEXT(surfaceless)"));
    m_EglDisplay = display;
    if (!eglInitialize(display, nullptr, nullptr))
        throw std::runtime_error(EglErrorText("eglInitialize"));
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        throw std::runtime_error(EglErrorText("eglBindAPI(GLES)"));
    // The surface type is spelled out because EGL's default asks for configs that can draw to
    // windows, which this platform does not have.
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
    // eglChooseConfig succeeds even when no config matches, so the count is tested too.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0)
        throw std::runtime_error(EglErrorText("eglChooseConfig(GLES 3, RGBA8)"));
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    m_EglContext = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (m_EglContext == EGL_NO_CONTEXT)
        throw std::runtime_error(EglErrorText("eglCreateContext(GLES 3.0)"));
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_EglContext))
        throw std::runtime_error(EglErrorText("eglMakeCurrent(surfaceless)"));
}

void HeadlessContext::SetSize(int width, int height) {
    // A size that is not positive is ignored and the old one stays.
    if (width <= 0 || height <= 0)
        return;
    m_Screen.Resize(width, height);
}

void HeadlessContext::SwapBuffers() {
    // With no surface there is nothing to swap; the flush sends the queued commands off without
    // waiting for them.
    glFlush();
}

} // namespace engine
