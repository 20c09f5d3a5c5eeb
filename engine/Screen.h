#pragma once

#include <functional>
#include <utility>

namespace engine {

// The size of the screen (window drawable or headless framebuffer) in pixels, and of the display
// it is shown on.
class Screen {
public:
    static int Width() { return s_Width; }
    static int Height() { return s_Height; }
    static void SetSize(int width, int height) {
        s_Width = width;
        s_Height = height;
    }

    // Asks for a windowed screen of that size. Width and Height report it once the platform has
    // applied it: at once headless, after the window system's resize event with a window (which
    // may never come if the window cannot be that large). Without a display it applies at once.
    static void SetResolution(int width, int height) {
        if (s_Switcher)
            s_Switcher(width, height);
        else
            SetSize(width, height);
    }
    // Installed by the display while it is open; an empty function removes it.
    static void SetResolutionSwitcher(std::function<void(int, int)> switcher) {
        s_Switcher = std::move(switcher);
    }

    // The resolution of the display the screen is on (headless: the framebuffer asked for at start).
    static int DisplayWidth() { return s_DisplayWidth; }
    static int DisplayHeight() { return s_DisplayHeight; }
    static void SetDisplaySize(int width, int height) {
        s_DisplayWidth = width;
        s_DisplayHeight = height;
    }

private:
    static inline int s_Width = 540;
    static inline int s_Height = 960;
    static inline int s_DisplayWidth = 540;
    static inline int s_DisplayHeight = 960;
    static inline std::function<void(int, int)> s_Switcher;
};

} // namespace engine
