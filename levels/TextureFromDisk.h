#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

// Loads level pictures from the packaged-assets directory and keeps the last one: at most one
// picture it loaded is alive at a time. Callers borrow the texture until another name is asked for.
class TextureFromDisk {
public:
    TextureFromDisk() = default;
    TextureFromDisk(const TextureFromDisk&) = delete;
    TextureFromDisk& operator=(const TextureFromDisk&) = delete;
    ~TextureFromDisk();

    // The picture of that name, loaded only when the cache holds another one.
    std::shared_ptr<engine::Texture2D> GetTexture(const std::string& textureName);
    // Whether the cached texture is the decoded picture, not the 2 × 2 starting texture.
    bool CachedTextureLoaded() const { return m_CachedTextureLoaded; }
    // A new texture decoded from the packaged file; the 2 × 2 starting texture when it cannot be read
    // or decoded, with loaded (when given) set to false.
    std::shared_ptr<engine::Texture2D> LoadTextureFromDisk(const std::string& textureName,
                                                           bool* loaded = nullptr);
    // The picture made small: at most size × size, averaged from the decoded pixels, so that a
    // thumbnail holds little memory and shows no aliasing; the 2 × 2 starting texture when the file
    // cannot be read or decoded.
    static std::shared_ptr<engine::Texture2D> LoadThumbnail(const std::string& textureName, int size);
    // The packaged file's bytes, or none.
    static std::optional<std::vector<std::uint8_t>> ReadBytesOnAndroid(const std::string& filename);

private:
    std::string m_CachedTextureName;
    std::shared_ptr<engine::Texture2D> m_CachedTexture;
    bool m_CachedTextureLoaded = false;
};
