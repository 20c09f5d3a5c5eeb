/*
 * Turns picture bytes into a Photo, in steps that go from cheap to costly: recognise the format,
 * read the size from the file, refuse too many pixels, and only then decode. Finished wraps the
 * pixels in a texture, and FromPixels joins the path there with pixels decoded elsewhere. Failures
 * are not thrown by this code but returned as a Photo with an Error and no Picture, built by
 * Failed.
 */
#include "engine/render/PhotoDecoder.h"

#include "engine/BoundedFile.h"
#include "engine/Translations.h"
#include "engine/render/ExifOrientation.h"
#include "engine/render/JpegCodec.h"
#include "engine/render/PngReader.h"
#ifndef __EMSCRIPTEN__
#include "engine/render/WebpReader.h"
#endif

#include <algorithm>

namespace engine {

namespace {

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// The size stays 0 x 0 unless the caller had already read it, as with a photo refused for being
// too large.
Photo Failed(const std::string& name, std::string error, int width = 0, int height = 0) {
    Photo photo;
    photo.Name = name;
    photo.Error = std::move(error);
    photo.SourceWidth = width;
    photo.SourceHeight = height;
    return photo;
}

bool ReadSize(PhotoFormat format, std::span<const std::uint8_t> bytes, int& width, int& height) {
    switch (format) {
    case PhotoFormat::Jpeg:
        // EXIF orientations 5 to 8 include a quarter turn, so a JPEG stored as 4000 x 3000 with
        // orientation 6 is reported as 3000 x 4000.
        if (!JpegCodec::ReadSize(bytes, width, height))
            return false;
        // The size the player sees is the upright one.
        if (ExifOrientation::Read(bytes) >= 5)
            std::swap(width, height);
        return true;
    case PhotoFormat::Png:
        return PngReader::ReadSize(bytes, width, height);
    // WebpReader is not included in Emscripten builds, so each use of it needs this guard.
    case PhotoFormat::Webp:
#ifndef __EMSCRIPTEN__
        return WebpReader::ReadSize(bytes, width, height);
#else
        return false;
#endif
    case PhotoFormat::Unknown:
        break;
    }
    return false;
}

// minShorter is the length the shorter side should keep, while maxSide caps the longer one. The
// format must be the one DetectFormat found for these bytes.
bool DecodePixels(PhotoFormat format, std::span<const std::uint8_t> bytes, int minShorter, int& width,
                  int& height, std::vector<std::uint8_t>& pixels) {
    const int maxSide = PhotoDecoder::kMaxDecodedSide;
    switch (format) {
    case PhotoFormat::Jpeg:
        return JpegCodec::DecodeReduced(bytes, minShorter, maxSide, width, height, pixels);
    case PhotoFormat::Png:
        return PngReader::DecodeFlattened(bytes, minShorter, maxSide, width, height, pixels);
    case PhotoFormat::Webp:
#ifndef __EMSCRIPTEN__
        return WebpReader::DecodeFlattened(bytes, minShorter, maxSide, width, height, pixels);
#else
        return false;
#endif
    case PhotoFormat::Unknown:
        break;
    }
    return false;
}

// A JPEG keeps its alpha byte at 255; only PNG and WebP carry transparency, and they lay it over
// white while decoding.
Photo Finished(const std::string& name, int sourceWidth, int sourceHeight, int width, int height,
               std::vector<std::uint8_t> pixels, int pictureSize) {
    Photo photo;
    photo.Name = name;
    photo.SourceWidth = sourceWidth;
    photo.SourceHeight = sourceHeight;
    auto picture = std::make_shared<Texture2D>(0, 0);
    picture->SetPixels(width, height, std::move(pixels));
    picture->SetWrapMode(TextureWrapMode::Clamp);
    picture->Name = name;
    photo.Picture = std::move(picture);
    // Judged by the source size, not the decoded one. With pictureSize 1024, a shorter side of
    // 1023 gets the note and 1024 does not.
    if (std::min(sourceWidth, sourceHeight) < pictureSize)
        photo.Note = TrFill("The photo {1} is only {2} x {3} pixels, so the puzzle will look less sharp",
                            {Quoted(name), std::to_string(sourceWidth), std::to_string(sourceHeight)});
    return photo;
}

} // namespace

PhotoFormat PhotoDecoder::DetectFormat(std::span<const std::uint8_t> bytes) {
    if (JpegCodec::LooksLikeJpeg(bytes))
        return PhotoFormat::Jpeg;
    if (PngReader::LooksLikePng(bytes))
        return PhotoFormat::Png;
    // Other RIFF files, such as WAV, start with the same four bytes, so the tag at bytes 8 to 11
    // decides. The length test comes first to keep both comparisons inside the data.
    if (bytes.size() >= 12 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") &&
        std::equal(bytes.begin() + 8, bytes.begin() + 12, "WEBP"))
        return PhotoFormat::Webp;
    return PhotoFormat::Unknown;
}

Photo PhotoDecoder::Decode(std::span<const std::uint8_t> bytes, const std::string& name, int pictureSize) {
    const PhotoFormat format = DetectFormat(bytes);
#ifdef __EMSCRIPTEN__
    // Refused here, because ReadSize would return false for it and the player would be told that
    // the photo is damaged.
    if (format == PhotoFormat::Webp)
        return NotAPicture(name);
#endif
    if (format == PhotoFormat::Unknown)
        return NotAPicture(name);
    int sourceWidth = 0, sourceHeight = 0;
    if (!ReadSize(format, bytes, sourceWidth, sourceHeight))
        return Damaged(name);
    // Widened before multiplying: 50000 x 50000 is 2.5 billion, more than a 32-bit int holds.
    const std::uint64_t pixelCount =
        static_cast<std::uint64_t>(sourceWidth) * static_cast<std::uint64_t>(sourceHeight);
    // A 12000 x 10000 photo has 120 million pixels, so it passes as a JPEG or WebP but is refused
    // as a PNG.
    if (pixelCount > (format == PhotoFormat::Png ? kMaxPngPixels : kMaxSourcePixels))
        return Failed(name,
                      TrFill("The photo {1} is too large: {2} x {3} pixels",
                             {Quoted(name), std::to_string(sourceWidth), std::to_string(sourceHeight)}),
                      sourceWidth, sourceHeight);
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    // With pictureSize 1024 the shorter side should keep 2048. An 8000 x 6000 PNG is divided by
    // 6000 / 2048 = 2, giving 4000 x 3000. For 20000 x 3000 the side limit wins: the divisor rises
    // from 1 to 3, giving 6666 x 1000.
    if (!DecodePixels(format, bytes, 2 * pictureSize, width, height, pixels))
        return Damaged(name);
    return Finished(name, sourceWidth, sourceHeight, width, height, std::move(pixels), pictureSize);
}

Photo PhotoDecoder::ReadFile(const std::filesystem::path& file, int pictureSize) {
    // Messages and the picture's name use only the last part of the path, without its folders.
    const std::string name = file.filename().string();
    std::string problem;
    auto bytes = BoundedFile::ReadBytes(file, BoundedFile::kPhotoLimit, &problem);
    if (!bytes)
        return Unreadable(name, problem);
    return Decode(*bytes, name, pictureSize);
}

Photo PhotoDecoder::FromPixels(int width, int height, std::vector<std::uint8_t> rgbaTopRowFirst,
                               const std::string& name, int pictureSize, int sourceWidth, int sourceHeight) {
    // Nothing is reduced here, so the picture must already fit a texture. The exact byte count
    // matters because the loops below index by width and height; the cast keeps the product out of
    // int range trouble.
    if (width <= 0 || height <= 0 || width > Texture2D::kMaxSize || height > Texture2D::kMaxSize ||
        rgbaTopRowFirst.size() != static_cast<std::size_t>(width) * height * 4)
        return Damaged(name);
    // Bottom row first, and opaque over white as the decoders make it.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // Swaps rows from the outside in. With 5 rows, 0 trades with 4 and 1 with 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgbaTopRowFirst.begin() + static_cast<long>(y * rowBytes),
                         rgbaTopRowFirst.begin() + static_cast<long>((y + 1) * rowBytes),
                         rgbaTopRowFirst.begin() + static_cast<long>((height - 1 - y) * rowBytes));
    // Each colour is mixed with white by its alpha, and the 127 rounds to the nearest value. Black
    // at alpha 128 gives (0 + 255 * 127 + 127) / 255 = 127, and alpha 0 gives pure white.
    for (std::size_t i = 0; i < rgbaTopRowFirst.size(); i += 4) {
        const unsigned a = rgbaTopRowFirst[i + 3];
        if (a == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            rgbaTopRowFirst[i + c] =
                static_cast<std::uint8_t>((rgbaTopRowFirst[i + c] * a + 255 * (255 - a) + 127) / 255);
        rgbaTopRowFirst[i + 3] = 255;
    }
    // If either side is missing, both are replaced, so the size never mixes two sources. It also
    // decides whether Finished adds its note.
    if (sourceWidth <= 0 || sourceHeight <= 0)
        sourceWidth = width, sourceHeight = height;
    return Finished(name, sourceWidth, sourceHeight, width, height, std::move(rgbaTopRowFirst), pictureSize);
}

Photo PhotoDecoder::NotAPicture(const std::string& name) {
    return Failed(name,
                  TrFill("The file {1} is not a picture: choose a JPEG, PNG or WebP photo", {Quoted(name)}));
}

Photo PhotoDecoder::Damaged(const std::string& name) {
    return Failed(name, TrFill("The photo {1} is damaged or incomplete", {Quoted(name)}));
}

// The reason goes into the message as it stands, so it should be fit for the player to read.
Photo PhotoDecoder::Unreadable(const std::string& name, const std::string& reason) {
    return Failed(name, TrFill("Cannot read the photo {1}: {2}", {Quoted(name), reason}));
}

} // namespace engine
