#include "levels/TextureFromDisk.h"

#include "engine/AssetFiles.h"
#include "engine/BoundedFile.h"
#include "engine/Log.h"
#include "engine/render/Texture2D.h"

TextureFromDisk::~TextureFromDisk() {
    if (m_CachedTexture)
        m_CachedTexture->Release();
}

std::shared_ptr<engine::Texture2D> TextureFromDisk::GetTexture(const std::string& textureName) {
    if (textureName == m_CachedTextureName)
        return m_CachedTexture;
    if (m_CachedTexture) {
        m_CachedTexture->Release();
        m_CachedTexture.reset();
    }
    m_CachedTexture = LoadTextureFromDisk(textureName, &m_CachedTextureLoaded);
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
    auto bytes = engine::AssetFiles::ReadBytes(filename, engine::BoundedFile::kPictureLimit, &error);
    if (!bytes)
        engine::Log::Error("Picture \"" + filename + "\" cannot be read: " + error);
    return bytes;
}
