/*
 * Turns a picture and a level text into a new catalogue level. Add picks a free stem, derives both
 * paths from it, brings the picture to the size of the catalogue's first one and leaves the
 * writing to LevelCatalogue::AddLevel. Nothing is written before that call.
 */
#include "authoring/LevelAdder.h"

#include "authoring/LevelCatalogue.h"
#include "authoring/LevelFileSaver.h"
#include "authoring/LevelPicture.h"
#include "engine/BoundedFile.h"
#include "engine/render/ExifOrientation.h"
#include "engine/render/JpegCodec.h"
#include "engine/render/Texture2D.h"

namespace fs = std::filesystem;

namespace {

// When the catalogue's first picture cannot tell the levels' size.
constexpr int kDefaultPictureSize = 1024;
constexpr int kPictureQuality = 90;

std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

// The side of the catalogue's pictures, taken from its first one.
int LevelPictureSize(const fs::path& firstPicture) {
    // The reason is dropped: a first picture that cannot be read or decoded, or is not square,
    // just means the default size.
    std::string problem;
    auto bytes = engine::BoundedFile::ReadBytes(firstPicture, engine::BoundedFile::kPictureLimit, &problem);
    engine::Texture2D picture(1, 1);
    if (!bytes || !picture.LoadImage(*bytes) || picture.Width() != picture.Height())
        return kDefaultPictureSize;
    return picture.Width();
}

} // namespace

std::optional<LevelAdder::Added> LevelAdder::Add(const fs::path& assetsRoot,
                                                 const LevelListSettings& catalogue,
                                                 const engine::Texture2D& picture,
                                                 const std::vector<std::uint8_t>& pictureBytes,
                                                 const std::string& levelText, std::string& error) {
    // The stem is free as .jpg and .txt in the picture folder only. The data folder may be another
    // one, hence the separate check of DataPath below.
    const std::string stem = LevelFileSaver::NextFreeLevelStem(assetsRoot / catalogue.TexturePathPrefix);
    Added added{{stem + ".jpg", stem + ".txt", LevelPicture::BackgroundColorFor(picture)}, {}, {}};
    // Prefix and name are joined as text, so a prefix must bring its own trailing separator:
    // "levels/" gives levels/level_07.jpg, while "levels" would give levelslevel_07.jpg.
    added.PicturePath = assetsRoot / (catalogue.TexturePathPrefix + added.Level.TextureFilename);
    added.DataPath = assetsRoot / (catalogue.DataPathPrefix + added.Level.DataFilename);
    std::error_code ec;
    if (fs::exists(added.DataPath, ec)) {
        error = "cannot add the level: " + Quoted(added.DataPath) + " exists already";
        return std::nullopt;
    }
    const int size = catalogue.Levels.empty()
                         ? kDefaultPictureSize
                         : LevelPictureSize(assetsRoot / (catalogue.TexturePathPrefix +
                                                          catalogue.Levels.front().TextureFilename));
    // The given bytes are kept only if they are a JPEG, both sides equal the size, and the EXIF
    // orientation is 1, which means upright as stored. At size 1024, a 1024 by 1024 JPEG with
    // orientation 6 is therefore encoded anew.
    std::vector<std::uint8_t> bytes = pictureBytes;
    // A JPEG made to the levels' measure is stored as it is, without a second encoding.
    if (!engine::JpegCodec::LooksLikeJpeg(bytes) || picture.Width() != size || picture.Height() != size ||
        engine::ExifOrientation::Read(bytes) != 1)
        bytes = engine::JpegCodec::Encode(*LevelPicture::CentreSquare(picture, size), kPictureQuality);
    // This is a view into bytes, not a copy, so bytes must stay unchanged until AddLevel returns.
    std::string_view pictureText(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!LevelCatalogue::AddLevel(assetsRoot / "settings" / "levels.json", added.Level, added.PicturePath,
                                  pictureText, added.DataPath, levelText, error))
        return std::nullopt;
    return added;
}
