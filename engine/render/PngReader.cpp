#include "engine/render/PngReader.h"

#include "engine/BoundedFile.h"
#include "engine/Log.h"

#include <png.h>

#include <algorithm>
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

// The whole factor by which a photo is reduced: as large as keeps the shorter side at least
// minShorter, at least as large as brings the longer side within maxSide.
int Reduction(int w, int h, int minShorter, int maxSide) {
    const int shorter = std::min(w, h), longer = std::max(w, h);
    int factor = std::max(1, shorter / std::max(1, minShorter));
    while (longer / factor > maxSide)
        ++factor;
    return factor;
}

// Averages factor x factor blocks of RGBA (top row first), each pixel laid over white first, into
// opaque RGBA, bottom row first; the blocks at the right and bottom edges that do not fit whole are
// dropped. Laid over white in the stored values, as a browser's canvas does.
std::vector<std::uint8_t> BoxReduce(const std::vector<std::uint8_t>& rgba, int w, int h, int factor,
                                    int& outW, int& outH) {
    outW = std::max(1, w / factor);
    outH = std::max(1, h / factor);
    const int fx = std::min(factor, w), fy = std::min(factor, h);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(outW) * outH * 4);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(outW) * 3);
    const std::uint32_t count = static_cast<std::uint32_t>(fx) * fy;
    for (int oy = 0; oy < outH; ++oy) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = oy * fy; y < oy * fy + fy; ++y) {
            const std::uint8_t* row = &rgba[static_cast<std::size_t>(y) * w * 4];
            for (int ox = 0; ox < outW; ++ox)
                for (int x = ox * fx; x < ox * fx + fx; ++x) {
                    const std::uint32_t a = row[x * 4 + 3];
                    for (int c = 0; c < 3; ++c)
                        sums[static_cast<std::size_t>(ox) * 3 + c] +=
                            (row[x * 4 + c] * a + 255 * (255 - a) + 127) / 255;
                }
        }
        std::uint8_t* target = &out[static_cast<std::size_t>(outH - 1 - oy) * outW * 4];
        for (int ox = 0; ox < outW; ++ox) {
            for (int c = 0; c < 3; ++c)
                target[ox * 4 + c] = static_cast<std::uint8_t>(
                    (sums[static_cast<std::size_t>(ox) * 3 + c] + count / 2) / count);
            target[ox * 4 + 3] = 255;
        }
    }
    return out;
}

} // namespace

bool PngReader::ReadSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
    if (!LooksLikePng(bytes))
        return false;
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size()) || png.image.width == 0 ||
        png.image.height == 0 || png.image.width > 0x7FFFFFFFu || png.image.height > 0x7FFFFFFFu)
        return false;
    width = static_cast<int>(png.image.width);
    height = static_cast<int>(png.image.height);
    return true;
}

bool PngReader::DecodeFlattened(std::span<const std::uint8_t> bytes, int minShorterSide, int maxSide,
                                int& width, int& height, std::vector<std::uint8_t>& pixels) {
    if (!LooksLikePng(bytes))
        return false;
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size()))
        return false;
    const png_uint_32 w = png.image.width, h = png.image.height;
    if (w == 0 || h == 0 || w > static_cast<png_uint_32>(Texture2D::kMaxSize) * 8 ||
        h > static_cast<png_uint_32>(Texture2D::kMaxSize) * 8)
        return false;
    png.image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    if (!png_image_finish_read(&png.image, nullptr, rgba.data(), static_cast<png_int_32>(w * 4), nullptr))
        return false;
    const int factor = Reduction(static_cast<int>(w), static_cast<int>(h), minShorterSide, maxSide);
    int outW = 0, outH = 0;
    std::vector<std::uint8_t> out =
        BoxReduce(rgba, static_cast<int>(w), static_cast<int>(h), factor, outW, outH);
    width = outW;
    height = outH;
    pixels = std::move(out);
    return true;
}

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
