#include "engine/render/PngReader.h"

#include "engine/BoundedFile.h"
#include "engine/Log.h"

#include <png.h>

#include <cstring>

namespace engine {

namespace {

// png_image owns decoder state until finished or freed; this frees it on every path.
struct PngImage {
    png_image image;
    PngImage() {
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

} // namespace

bool PngReader::LooksLikePng(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

bool PngReader::Decode(std::span<const std::uint8_t> bytes, int& width, int& height,
                       std::vector<std::uint8_t>& pixels) {
    if (!LooksLikePng(bytes))
        return false;
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size()))
        return false;
    const png_uint_32 w = png.image.width, h = png.image.height;
    if (w == 0 || h == 0 || w > static_cast<png_uint_32>(Texture2D::kMaxImageSize) ||
        h > static_cast<png_uint_32>(Texture2D::kMaxImageSize))
        return false;
    png.image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    // A negative stride makes libpng write the file's top row last, bottom row first as GL wants.
    const png_int_32 stride = -static_cast<png_int_32>(w * 4);
    if (!png_image_finish_read(&png.image, nullptr, out.data(), stride, nullptr))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    pixels = std::move(out);
    return true;
}

std::shared_ptr<Texture2D> PngReader::Read(const std::string& path) {
    std::string error;
    auto bytes = BoundedFile::ReadBytes(path, BoundedFile::kPictureLimit, &error);
    if (!bytes) {
        Log::Error("PNG file " + path + " cannot be opened: " + error);
        return nullptr;
    }
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    if (!Decode(*bytes, width, height, pixels)) {
        Log::Error("PNG file " + path + " is not a readable PNG image");
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(0, 0);
    texture->SetPixels(width, height, std::move(pixels));
    texture->Name = path;
    return texture;
}

} // namespace engine
