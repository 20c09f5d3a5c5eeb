#pragma once

namespace engine {

// The size of the screen (window drawable or headless framebuffer) in pixels.
class Screen {
public:
    static int Width() { return s_Width; }
    static int Height() { return s_Height; }
    static void SetSize(int width, int height) {
        s_Width = width;
        s_Height = height;
    }

private:
    static inline int s_Width = 540;
    static inline int s_Height = 960;
};

} // namespace engine
