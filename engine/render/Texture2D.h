#pragma once

#include "engine/Color.h"
#include "engine/render/ContentVersion.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// A 2D RGBA8 texture whose pixels live on the CPU and are uploaded to the GPU lazily when drawn.
// Row 0 of the pixels is the bottom row of the image, as GL samples it. A texture that is not
// readable lets its pixels go once they are on the GPU, so that an image is not held twice.
class Texture2D : public Texture {
public:
    // The largest width or height a texture may have; bigger images are refused, not allocated.
    static constexpr int kMaxSize = 16384;
    // The largest width or height of a decoded image (level pictures, UI images). A file's header
    // may claim any size; it is checked against this before any pixel is allocated.
    static constexpr int kMaxImageSize = 4096;

    // A texture of the given size, every pixel opaque white.
    Texture2D(int width, int height);
    ~Texture2D() override;

    int Width() const override { return m_Width; }
    int Height() const override { return m_Height; }

    // The pixel at (x, y), x from the left and y from the bottom; coordinates outside the texture
    // are clamped or repeated by the wrap mode. A released texture reads transparent black.
    Color GetPixel(int x, int y) const;
    // Sets one pixel; coordinates outside the texture are ignored.
    void SetPixel(int x, int y, Color color);
    // RGBA8 bytes, bottom row first.
    const std::vector<std::uint8_t>& Pixels() const { return m_Pixels; }
    // Replaces size and pixels (RGBA8, bottom row first); throws when pixels do not fit the size.
    void SetPixels(int width, int height, std::vector<std::uint8_t> pixels);

    // Decodes a JPEG or PNG image, replacing size and contents. On failure returns false and leaves
    // the texture as it was.
    bool LoadImage(std::span<const std::uint8_t> bytes);

    // Readable (the default) keeps the pixels beside the GPU copy. Not readable, the pixels are freed
    // at the next upload; the texture keeps its size and draws as before, GetPixel then reads
    // transparent black, Pixels() is empty and SetPixel does nothing until new pixels arrive, and
    // it cannot be drawn in a later graphics context.
    void SetReadable(bool readable) { m_Readable = readable; }
    bool IsReadable() const { return m_Readable; }
    // True when the pixels held or last uploaded are all fully opaque.
    bool IsOpaque() const override;
    std::uint64_t ContentVersion() const override { return m_Version; }

    // Frees the pixels and the GPU copy; the texture is then 0 x 0 until new pixels arrive.
    void Release();
    bool IsReleased() const { return m_Released; }

    unsigned BindableTexture() const override;

private:
    void Adopt(int width, int height, std::vector<std::uint8_t> pixels);
    void DeleteGpuTexture() const;

    int m_Width = 0;
    int m_Height = 0;
    // Mutable: a texture that is not readable lets them go when it is drawn.
    mutable std::vector<std::uint8_t> m_Pixels;
    bool m_Released = false;
    bool m_Readable = true;
    // -1 not known yet, else 0 or 1.
    mutable int m_Opaque = -1;
    std::uint64_t m_Version = NextContentVersion();
    mutable unsigned m_GlTexture = 0;
    mutable std::uint64_t m_GlGeneration = 0;
    mutable bool m_GpuDirty = true;
    mutable bool m_GpuSizeChanged = true;
};

} // namespace engine
