#pragma once

namespace engine {

// An offscreen framebuffer with an RGBA8 colour and a depth-stencil renderbuffer, standing for a
// default framebuffer: the headless backend draws into one, and a window draws its frames into one
// that keeps them, copied onto the window at each present. Needs the GL context to be current.
class FrameStore {
public:
    FrameStore() = default;
    ~FrameStore();
    FrameStore(const FrameStore&) = delete;
    FrameStore& operator=(const FrameStore&) = delete;

    // Makes (or remakes) the storage at that size; throws std::runtime_error when the framebuffer
    // cannot be completed. The bound framebuffer stays bound, unless it was the window's own.
    void Resize(int width, int height);
    // Frees the GL names; safe to call twice, and must be called while the context is current.
    void Delete();
    // Copies the colour onto the given framebuffer, pixel for pixel.
    void CopyTo(unsigned framebuffer) const;

    unsigned Framebuffer() const { return m_Framebuffer; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

private:
    unsigned m_Framebuffer = 0;
    unsigned m_Colour = 0;
    unsigned m_Depth = 0;
    int m_Width = 0;
    int m_Height = 0;
};

} // namespace engine
