/*
 * Holds RGBA8 pixels on the CPU and brings the GPU copy up to date only when BindableTexture() is
 * called. Edits change the CPU pixels, mark the GPU copy dirty and take a new content version; the
 * next bind uploads them. The GL texture is tied to the context generation it was made in and is
 * rebuilt from the pixels after a context change, as long as they are still held. Binding can
 * therefore change state, which is why the GPU fields, the pixels and the opacity cache are
 * mutable.
 */
#include "engine/render/Texture2D.h"

#include "engine/render/GraphicsContext.h"
#include "engine/render/JpegCodec.h"
#include "engine/render/PngReader.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

// Clamps, then rounds to the nearest step: 0.78 becomes 198.9 and is stored as 199.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Needs a size above zero. For size 4, Repeat maps -1 to 3 and 5 to 1, while Clamp maps them to 0
// and 3. The % operator keeps the sign of v, hence the correction for negative remainders.
int Wrap(int v, int size, TextureWrapMode mode) {
    if (mode == TextureWrapMode::Clamp)
        return std::clamp(v, 0, size - 1);
    const int r = v % size;
    return r < 0 ? r + size : r;
}

// Zero is allowed and makes an empty texture. Callers check before computing a byte count: a
// negative size would turn huge as std::size_t, and the upper limit keeps the count within 2^30
// bytes.
void CheckSize(int width, int height) {
    if (width < 0 || height < 0 || width > Texture2D::kMaxSize || height > Texture2D::kMaxSize)
        throw std::invalid_argument("Texture2D: size " + std::to_string(width) + " x " +
                                    std::to_string(height) + " is outside 0 … " +
                                    std::to_string(Texture2D::kMaxSize));
}

} // namespace

Texture2D::Texture2D(int width, int height) {
    CheckSize(width, height);
    m_Width = width;
    m_Height = height;
    m_Pixels.assign(static_cast<std::size_t>(width) * height * 4, 255);
}

Texture2D::~Texture2D() {
    DeleteGpuTexture();
}

Color Texture2D::GetPixel(int x, int y) const {
    // The pixels can be empty while the size is not: a texture that is not readable drops them
    // after its upload.
    if (m_Width == 0 || m_Height == 0 || m_Pixels.empty())
        return Color();
    x = Wrap(x, m_Width, WrapMode());
    y = Wrap(y, m_Height, WrapMode());
    // Four bytes per pixel, row by row: (2, 1) in a texture 4 wide starts at byte (1 * 4 + 2) * 4
    // = 24.
    const std::uint8_t* p = &m_Pixels[(static_cast<std::size_t>(y) * m_Width + x) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

void Texture2D::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height || m_Pixels.empty())
        return;
    std::uint8_t* p = &m_Pixels[(static_cast<std::size_t>(y) * m_Width + x) * 4];
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
    m_GpuDirty = true;
    m_Version = NextContentVersion();
    // One translucent pixel settles the answer without a rescan. An opaque one says nothing about
    // the others, so the cached value stays.
    if (p[3] != 255)
        m_Opaque = 0;
}

void Texture2D::SetPixels(int width, int height, std::vector<std::uint8_t> pixels) {
    CheckSize(width, height);
    // The upload reads width * height * 4 bytes straight from this buffer, so its size must match
    // exactly.
    if (pixels.size() != static_cast<std::size_t>(width) * height * 4)
        throw std::invalid_argument("Texture2D::SetPixels: " + std::to_string(pixels.size()) +
                                    " bytes do not make " + std::to_string(width) + " x " +
                                    std::to_string(height) + " RGBA8 pixels");
    Adopt(width, height, std::move(pixels));
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    bool ok = false;
    if (JpegCodec::LooksLikeJpeg(bytes))
        ok = JpegCodec::Decode(bytes, width, height, pixels);
    else if (PngReader::LooksLikePng(bytes))
        ok = PngReader::Decode(bytes, width, height, pixels);
    if (!ok)
        return false;
    Adopt(width, height, std::move(pixels));
    return true;
}

void Texture2D::Adopt(int width, int height, std::vector<std::uint8_t> pixels) {
    // A pending size change must survive a second Adopt() of equal size, since the GL storage has
    // not yet been allocated for it.
    m_GpuSizeChanged = m_GpuSizeChanged || width != m_Width || height != m_Height;
    m_Width = width;
    m_Height = height;
    m_Pixels = std::move(pixels);
    m_Released = false;
    m_GpuDirty = true;
    // Unknown again; the next IsOpaque() scans the new pixels.
    m_Opaque = -1;
    m_Version = NextContentVersion();
}

bool Texture2D::IsOpaque() const {
    if (m_Opaque < 0) {
        // An empty buffer counts as not opaque. The scan starts at byte 3 and steps by 4, so it
        // reads alpha alone, and stops at the first value below 255.
        m_Opaque = !m_Pixels.empty();
        for (std::size_t i = 3; i < m_Pixels.size(); i += 4)
            if (m_Pixels[i] != 255) {
                m_Opaque = 0;
                break;
            }
    }
    return m_Opaque == 1;
}

void Texture2D::Release() {
    DeleteGpuTexture();
    m_Pixels.clear();
    // clear() alone keeps the allocation; this asks for the memory back.
    m_Pixels.shrink_to_fit();
    m_Width = 0;
    m_Height = 0;
    m_Released = true;
    m_Version = NextContentVersion();
}

void Texture2D::DeleteGpuTexture() const {
    // A texture of a context that is gone died with it; its name may belong to a newer one.
    if (m_GlTexture != 0 && m_GlGeneration == GraphicsContext::Generation())
        glDeleteTextures(1, &m_GlTexture);
    m_GlTexture = 0;
    // Both flags are set so that the next upload allocates storage for the new GL texture instead
    // of writing into storage that does not exist.
    m_GpuDirty = true;
    m_GpuSizeChanged = true;
}

unsigned Texture2D::BindableTexture() const {
    if (m_Width == 0 || m_Height == 0)
        return 0;
    if (m_GlTexture != 0 && m_GlGeneration != GraphicsContext::Generation())
        DeleteGpuTexture();
    // Pixels already let go have nothing to upload into a new GL texture.
    if (m_GlTexture == 0 && m_Pixels.empty())
        return 0;
    if (m_GlTexture == 0) {
        glGenTextures(1, &m_GlTexture);
        m_GlGeneration = GraphicsContext::Generation();
        ResetSamplerState();
    }
    glBindTexture(GL_TEXTURE_2D, m_GlTexture);
    // Pixels are present whenever this is true: SetPixel() ignores a texture without pixels, and a
    // missing GL texture without pixels has already returned 0.
    if (m_GpuDirty) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // A new size needs new storage; an unchanged one overwrites the existing storage in place.
        if (m_GpuSizeChanged)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_Width, m_Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         m_Pixels.data());
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE,
                            m_Pixels.data());
        m_GpuDirty = false;
        m_GpuSizeChanged = false;
        if (!m_Readable) {
            // Called to cache the opacity while the pixels can still be scanned; afterwards the
            // answer could not be worked out.
            IsOpaque();
            m_Pixels.clear();
            m_Pixels.shrink_to_fit();
        }
    }
    // Acts on the bound texture, so it must follow glBindTexture above.
    ApplySamplerState();
    return m_GlTexture;
}

} // namespace engine
