/*
 * Ties a graphics context to the frame loop: opening a display sets the Screen sizes, hooks scene
 * rendering into the Render phase and, for a window, pumps and follows its events. Those events
 * drive the application's pausing, saving and quitting, and the hidden flag that stops both
 * drawing and presenting. The hooks hold a raw pointer to the display, so its destructor has to
 * take them back.
 */
#include "engine/platform/Display.h"

#include "engine/Application.h"
#include "engine/Screen.h"
#include "engine/platform/PhotoPicker.h"
#include "engine/platform/WindowEvents.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ScreenRecorder.h"
#include "engine/render/Texture2D.h"

#include <SDL.h>

namespace engine {

std::unique_ptr<Display> Display::Open(GraphicsMode mode, int width, int height) {
    std::unique_ptr<Display> display(new Display(GraphicsContext::Create(mode, width, height)));
    // Sets the Screen size before any frame can render.
    display->FollowDrawableSize();
    GraphicsContext& context = display->Context();
    if (mode == GraphicsMode::Headless)
        context.SetHeadlessDisplaySize(width, height);
    Screen::SetDisplaySize(context.DisplayWidth(), context.DisplayHeight());
    Screen::SetResolutionSwitcher([raw = display.get()](int w, int h) {
        raw->Context().SetSize(w, h);
        // Headless the framebuffer is reallocated at once; a window reports its size when resized.
        if (raw->Context().Mode() == GraphicsMode::Headless)
            raw->FollowDrawableSize();
    });
    // The hook stays in place while the window is hidden and merely skips the drawing; the rest of
    // the frame still runs.
    display->m_RenderHook = Application::AddHook(Application::Phase::Render, [raw = display.get()] {
        if (!raw->m_Hidden)
            SceneRenderer::RenderAll();
    });
    if (mode == GraphicsMode::Window) {
        display->m_PumpHook =
            Application::AddHook(Application::Phase::BeforeUpdate, [] { WindowEvents::Pump(); });
        display->m_WindowListener = WindowEvents::AddListener(
            [raw = display.get()](const SDL_Event& event) { raw->FollowWindowEvent(event); });
    }
    return display;
}

void Display::FollowWindowEvent(const SDL_Event& event) {
    if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) {
        // A file dropped on the window is taken as a photo for a puzzle of its own; the name is ours
        // to free.
        if (event.drop.file) {
            // Dropped text isn't used, but its string has to be freed just like a file name.
            if (event.type == SDL_DROPFILE)
                PhotoPicker::DeliverFile(event.drop.file);
            SDL_free(event.drop.file);
        }
        return;
    }
    if (event.type == SDL_QUIT) {
        // The save is asked for before quitting, here and when the window is closed.
        Application::RequestSave();
        Application::Quit();
        return;
    }
    // Phones send the app to the background; desktops minimise its window. Either may be the last
    // the app hears before it is ended.
    if (event.type == SDL_APP_WILLENTERBACKGROUND || event.type == SDL_APP_DIDENTERFOREGROUND) {
        if (event.type == SDL_APP_WILLENTERBACKGROUND)
            Application::RequestSave();
        // One line for both events: true on the way to the background, false on the way back.
        Application::SetPaused(event.type == SDL_APP_WILLENTERBACKGROUND);
        return;
    }
    if (event.type != SDL_WINDOWEVENT)
        return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        Application::RequestSave();
        Application::Quit();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        FollowDrawableSize();
        break;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
        // Hiding and minimising may both be reported for one action; the flag is still false only
        // at the first, so the save is requested once.
        if (!m_Hidden)
            Application::RequestSave();
        m_Hidden = true;
        Application::SetPaused(true);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // The window's pixels may be gone: the next frame is drawn whole and presented.
        ScreenRecorder::ScreenTouched();
        // An exposed window is visible again, so it also clears the hidden flag and resumes.
        [[fallthrough]];
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        m_Hidden = false;
        Application::SetPaused(false);
        break;
    default:
        break;
    }
}

Display::Display(std::unique_ptr<GraphicsContext> context) : m_Context(std::move(context)) {}

Display::~Display() {
    // The switcher, the hooks and the listener all captured this display, so none may outlive it.
    Screen::SetResolutionSwitcher({});
    Application::RemoveHook(m_RenderHook);
    Application::RemoveHook(m_PumpHook);
    WindowEvents::RemoveListener(m_WindowListener);
    // The captured texture is released while the graphics context still exists.
    m_Captured.reset();
}

void Display::FollowDrawableSize() {
    const int width = m_Context->DrawableWidth(), height = m_Context->DrawableHeight();
    // A drawable without area, as a minimised window may report, leaves the last usable size in
    // place.
    if (width > 0 && height > 0)
        Screen::SetSize(width, height);
}

void Display::CaptureFrame() {
    GraphicsDevice& device = m_Context->Device();
    RenderTexture* previous = device.RenderTarget();
    // No render target means the screen itself; the previous target is put back after reading, so
    // a capture doesn't disturb later drawing.
    device.SetRenderTarget(nullptr);
    m_Captured = device.ReadPixels(0, 0, device.ScreenWidth(), device.ScreenHeight());
    device.SetRenderTarget(previous);
}

void Display::Present() {
    if (!m_Hidden)
        m_Context->SwapBuffers();
}

bool Display::WriteScreenshot(const std::string& path) {
    // An earlier capture is written as it is, even if newer frames have been drawn since.
    if (!m_Captured)
        CaptureFrame();
    return PngWriter::WriteOpaque(path, *m_Captured);
}

} // namespace engine
