/*
 * Builds encoded images in memory whose colour at a point follows from its position alone, so that
 * a test can check size, rotation and transparency after decoding. Quadrant picks the colour,
 * QuadrantPixels and QuadrantRgba turn it into raw buffers, and Jpeg, Png and Webp hand those to
 * their libraries. WithOrientation works on finished JPEG bytes, and Write puts a result on disk.
 * An encoder that fails yields an empty vector, not an exception.
 */
#pragma once

// Photos as cameras, phones and editors write them, made by the tests themselves: four coloured
// quadrants (top-left red, top-right green, bottom-left blue, bottom-right white) at any size, in
// JPEG (any kind TurboJPEG writes, with an EXIF orientation), PNG (with transparency) and WebP.
#include <png.h>
#include <turbojpeg.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace test_photos {

struct Rgb {
    std::uint8_t r, g, b;
};

inline Rgb Quadrant(int x, int y, int width, int height) {
    // Integer division gives an odd middle column or row to the right or bottom half: at width 5,
    // columns 0 and 1 are left and 2 to 4 are right.
    const bool right = x >= width / 2, bottom = y >= height / 2;
    if (!bottom)
        return right ? Rgb{0, 255, 0} : Rgb{255, 0, 0};
    return right ? Rgb{255, 255, 255} : Rgb{0, 0, 255};
}

// Pixels top row first, in TurboJPEG's format (RGB, grey or inverted CMYK as Photoshop stores it).
inline std::vector<std::uint8_t> QuadrantPixels(int width, int height, int pixelFormat) {
    const int channels = tjPixelSize[pixelFormat];
    // Rows are packed without padding, as the pitch of 0 in Jpeg expects. The cast makes the
    // product size_t instead of int.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = Quadrant(x, y, width, height);
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * channels];
            if (pixelFormat == TJPF_CMYK) {
                // Black is what the strongest channel lacks, and ink() scales the rest to what
                // black leaves over. Red has k = 0 and inks 0, 255, 255, stored inverted as 255,
                // 0, 0, 255. For pure black the divisor would be 0, hence the test on k.
                const int k = 255 - std::max({c.r, c.g, c.b});
                auto ink = [&](int v) { return k < 255 ? (255 - v - k) * 255 / (255 - k) : 0; };
                p[0] = static_cast<std::uint8_t>(255 - ink(c.r));
                p[1] = static_cast<std::uint8_t>(255 - ink(c.g));
                p[2] = static_cast<std::uint8_t>(255 - ink(c.b));
                p[3] = static_cast<std::uint8_t>(255 - k);
            } else if (pixelFormat == TJPF_GRAY) {
                // The weights add up to 256, so white stays 255 after the shift; red becomes 76,
                // green 149 and blue 28.
                p[0] = static_cast<std::uint8_t>((c.r * 77 + c.g * 150 + c.b * 29) >> 8);
            } else {
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
            }
        }
    return pixels;
}

inline std::vector<std::uint8_t> Jpeg(int width, int height, int pixelFormat = TJPF_RGB,
                                      int subsampling = TJSAMP_420, int flags = 0, int quality = 90) {
    const std::vector<std::uint8_t> source = QuadrantPixels(width, height, pixelFormat);
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> jpeg;
    // With out null, TurboJPEG allocates the buffer itself, so it has to go back through tjFree.
    // Grey pixels have no chroma to subsample, so they override the caller's subsampling.
    if (tjCompress2(tj, source.data(), width, 0, height, pixelFormat, &out, &size,
                    pixelFormat == TJPF_GRAY ? TJSAMP_GRAY : subsampling, quality, flags) == 0)
        jpeg.assign(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return jpeg;
}

// The JPEG with an APP1 EXIF block whose IFD0 holds only the orientation, right after SOI.
inline std::vector<std::uint8_t> WithOrientation(std::vector<std::uint8_t> jpeg, int orientation) {
    std::vector<std::uint8_t> app1{0xFF,
                                   0xE1,
                                   0,
                                   0,
                                   'E',
                                   'x',
                                   'i',
                                   'f',
                                   0,
                                   0,
                                   'I',
                                   'I',
                                   42,
                                   0,
                                   8,
                                   0,
                                   0,
                                   0,
                                   1,
                                   0,
                                   0x12,
                                   0x01,
                                   3,
                                   0,
                                   1,
                                   0,
                                   0,
                                   0,
                                   static_cast<std::uint8_t>(orientation),
                                   0,
                                   0,
                                   0,
                                   0,
                                   0,
                                   0,
                                   0};
    // The segment length counts its own two bytes but not the marker: 36 - 2 = 34. It is
    // big-endian, unlike the "II" data after it, and fits the low byte, so app1[2] stays 0.
    app1[3] = static_cast<std::uint8_t>(app1.size() - 2);
    // SOI takes the first two bytes, so the input must hold at least those.
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    return jpeg;
}

// RGBA top row first: the quadrants, with the given alpha on the red one.
inline std::vector<std::uint8_t> QuadrantRgba(int width, int height, std::uint8_t redAlpha) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = Quadrant(x, y, width, height);
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
            // White has full red too, so green tells the two apart.
            p[3] = c.r == 255 && c.g == 0 ? redAlpha : 255;
        }
    return pixels;
}

inline std::vector<std::uint8_t> Png(int width, int height, std::uint8_t redAlpha = 255) {
    const std::vector<std::uint8_t> rgba = QuadrantRgba(width, height, redAlpha);
    png_image image;
    // libpng's simplified API needs the opaque pointer null before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Without a buffer this call just reports the size needed; the second one encodes into memory
    // of that size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        return {};
    std::vector<std::uint8_t> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr))
        return {};
    png.resize(size);
    return png;
}

inline std::vector<std::uint8_t> Webp(int width, int height, std::uint8_t redAlpha = 255) {
    const std::vector<std::uint8_t> rgba = QuadrantRgba(width, height, redAlpha);
    std::uint8_t* out = nullptr;
    // The stride is in bytes, four per pixel. Quality 90 is lossy, so decoded colours are close to
    // the quadrants' but need not be equal.
    const std::size_t size = WebPEncodeRGBA(rgba.data(), width, height, width * 4, 90, &out);
    std::vector<std::uint8_t> webp(out, out + size);
    WebPFree(out);
    return webp;
}

inline void Write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    // The temporary stream closes at the end of this statement, so the file is complete on return.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace test_photos
