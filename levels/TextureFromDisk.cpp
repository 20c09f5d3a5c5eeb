/*
 * Reads a picture's bytes and decodes them into a texture, at full size or as a thumbnail.
 * ReadBytesOnAndroid serves both ways: it reads the file that MyPuzzles finds for the name, or
 * else the packaged asset. GetTexture holds on to one full-size picture, while LoadThumbnail
 * stores nothing. A failed load still yields a 2 × 2 texture, so loaded or CachedTextureLoaded has
 * to tell the difference.
 */
#include "levels/TextureFromDisk.h"

#include "engine/AssetFiles.h"
#include "engine/BoundedFile.h"
#include "engine/Log.h"
#include "engine/render/Texture2D.h"
#include "levels/MyPuzzles.h"

#include <algorithm>

TextureFromDisk::~TextureFromDisk() {
    if (m_CachedTexture)
        m_CachedTexture->Release();
}

std::shared_ptr<engine::Texture2D> TextureFromDisk::GetTexture(const std::string& textureName) {
    if (textureName == m_CachedTextureName)
        return m_CachedTexture;
    if (m_CachedTexture) {
        // The old picture goes before the next is decoded, so the cache never holds two. A caller
        // that kept the old pointer is left with a released texture.
        m_CachedTexture->Release();
        m_CachedTexture.reset();
    }
    m_CachedTexture = LoadTextureFromDisk(textureName, &m_CachedTextureLoaded);
    // The name is kept after a failed load too, so asking for it again returns the blank texture
    // without a second read or error.
    m_CachedTextureName = textureName;
    return m_CachedTexture;
}

std::shared_ptr<engine::Texture2D> TextureFromDisk::LoadTextureFromDisk(const std::string& textureName,
                                                                        bool* loaded) {
    auto bytes = ReadBytesOnAndroid(textureName);
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    texture->SetWrapMode(engine::TextureWrapMode::Clamp);
    texture->Name = textureName;
    // Drawn, never read: the decoded picture goes once it is on the GPU.
    texture->SetReadable(false);
    // Missing bytes were logged by ReadBytesOnAndroid already, so only a failed decoding is logged
    // below.
    const bool decoded = bytes && texture->LoadImage(*bytes);
    if (bytes && !decoded)
        engine::Log::Error("Picture \"" + textureName +
                           "\" cannot be decoded; the level shows a blank picture");
    if (loaded)
        *loaded = decoded;
    return texture;
}

std::optional<std::vector<std::uint8_t>> TextureFromDisk::ReadBytesOnAndroid(const std::string& filename) {
    std::string error;
    const std::optional<std::filesystem::path> own = MyPuzzles::FileOfName(filename);
    auto bytes = own ? engine::BoundedFile::ReadBytes(*own, engine::BoundedFile::kPictureLimit, &error)
                     : engine::AssetFiles::ReadBytes(filename, engine::BoundedFile::kPictureLimit, &error);
    if (!bytes)
        engine::Log::Error("Picture \"" + filename + "\" cannot be read: " + error);
    return bytes;
}

std::shared_ptr<engine::Texture2D> TextureFromDisk::LoadThumbnail(const std::string& textureName, int size) {
    auto thumbnail = std::make_shared<engine::Texture2D>(2, 2);
    thumbnail->SetWrapMode(engine::TextureWrapMode::Clamp);
    thumbnail->Name = textureName + " (thumbnail)";
    engine::Texture2D picture(2, 2);
    const auto bytes = ReadBytesOnAndroid(textureName);
    if (!bytes || !picture.LoadImage(*bytes) || size < 1)
        return thumbnail;
    const int w = picture.Width(), h = picture.Height();
    // Rounded up, so that the longer side fits: 1000 × 600 at size 256 gives 1255 / 256 = 4 and a
    // thumbnail of 250 × 150. A picture that fits already gets 1 and keeps its size.
    const int scale = std::max(1, (std::max(w, h) + size - 1) / size);
    const int tw = std::max(1, w / scale), th = std::max(1, h / scale);
    const std::vector<std::uint8_t>& from = picture.Pixels();
    std::vector<std::uint8_t> to(static_cast<size_t>(tw) * th * 4);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            for (int c = 0; c < 4; ++c) {
                // One channel of a thumbnail pixel is the mean of a scale × scale block, rounded
                // down; at scale 4 it sums 16 values.
                unsigned sum = 0;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        sum += from[(static_cast<size_t>(y * scale + dy) * w + (x * scale + dx)) * 4 + c];
                to[(static_cast<size_t>(y) * tw + x) * 4 + c] =
                    static_cast<std::uint8_t>(sum / (scale * scale));
            }
    thumbnail->SetPixels(tw, th, std::move(to));
    thumbnail->SetReadable(false);
    return thumbnail;
}
