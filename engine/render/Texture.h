#pragma once

#include <cstdint>
#include <string>

namespace engine {

// How texture coordinates outside 0 … 1 are sampled.
enum class TextureWrapMode { Clamp, Repeat };

// How texels are filtered when sampled between their centres.
enum class FilterMode { Point, Bilinear };

// What a material can sample: a 2D texture with CPU pixels or a render texture.
class Texture {
public:
    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;

    TextureWrapMode WrapMode() const { return m_WrapMode; }
    void SetWrapMode(TextureWrapMode mode) { m_WrapMode = mode; }
    engine::FilterMode FilterMode() const { return m_FilterMode; }
    void SetFilterMode(engine::FilterMode mode) { m_FilterMode = mode; }

    // The GL texture to sample, with pending pixels uploaded and the sampler state applied;
    // 0 when there is nothing to sample. Needs the graphics context to be current.
    virtual unsigned BindableTexture() const = 0;
    // True when every pixel is fully opaque, so that drawing it untinted needs no blending.
    virtual bool IsOpaque() const { return false; }
    // Changes whenever the pixels change; 0 for a texture whose pixels change without notice (one
    // drawn into), which is then never taken as unchanged.
    virtual std::uint64_t ContentVersion() const { return 0; }

    // A name for logs and tools.
    std::string Name;

protected:
    // Sets wrap and filter on the currently bound GL texture when they changed since the last call.
    void ApplySamplerState() const;
    // Forgets the applied sampler state (a new GL texture starts with GL's defaults).
    void ResetSamplerState() const { m_AppliedValid = false; }

private:
    TextureWrapMode m_WrapMode = TextureWrapMode::Repeat;
    engine::FilterMode m_FilterMode = engine::FilterMode::Bilinear;
    mutable bool m_AppliedValid = false;
    mutable TextureWrapMode m_AppliedWrap = TextureWrapMode::Repeat;
    mutable engine::FilterMode m_AppliedFilter = engine::FilterMode::Bilinear;
};

} // namespace engine
