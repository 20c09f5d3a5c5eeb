/*
 * Finds the config behind the current draw surface, checks that it supports a preserved colour
 * buffer, then sets that behaviour and reads it back to confirm it.
 */
#include "engine/render/PreservedSwap.h"

#include <EGL/egl.h>

namespace engine {

bool PreservedSwap::Request() {
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE)
        return false;
    EGLint configId = 0, count = 0;
    EGLConfig config = nullptr;
    if (!eglQuerySurface(display, surface, EGL_CONFIG_ID, &configId))
        return false;
    // A surface gives only its config's id; matching on EGL_CONFIG_ID, which makes EGL ignore
    // other criteria, yields the one handle whose attributes can be read.
    const EGLint wanted[] = {EGL_CONFIG_ID, configId, EGL_NONE};
    EGLint surfaceType = 0;
    if (!eglChooseConfig(display, wanted, &config, 1, &count) || count != 1 ||
        !eglGetConfigAttrib(display, config, EGL_SURFACE_TYPE, &surfaceType) ||
        !(surfaceType & EGL_SWAP_BEHAVIOR_PRESERVED_BIT))
        return false;
    EGLint behaviour = 0;
    return eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) &&
           eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) &&
           behaviour == EGL_BUFFER_PRESERVED;
}

} // namespace engine
