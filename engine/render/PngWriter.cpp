#include "engine/render/PngWriter.h"

#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "engine/render/Texture2D.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>

namespace engine {

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// Only trivially destructible locals live here: libpng reports errors by longjmp.
bool EncodeRows(std::vector<std::uint8_t>& out, png_bytep* rows, png_uint_32 width, png_uint_32 height,
                bool fast) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (fast) {
        // Screenshots are mostly flat areas and gradients: the Up filter turns them into runs of
        // zeros, which run-length deflate packs quickly (about a sixth of the default's time).
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_level(png, 1);
        png_set_compression_strategy(png, Z_RLE);
    }
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::vector<std::uint8_t> PngWriter::Encode(const Texture2D& texture, bool fast) {
    const int w = texture.Width(), h = texture.Height();
    if (w == 0 || h == 0)
        return {};
    // PNG stores the top row first; the texture keeps the bottom row first.
    std::vector<png_bytep> rows(static_cast<std::size_t>(h));
    auto* pixels = const_cast<png_bytep>(texture.Pixels().data());
    for (int y = 0; y < h; ++y)
        rows[static_cast<std::size_t>(y)] = pixels + static_cast<std::size_t>(h - 1 - y) * w * 4;
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(w) * h * (fast ? 4 : 2) + 1024);
    if (!EncodeRows(out, rows.data(), static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), fast))
        return {};
    return out;
}

bool PngWriter::Write(const std::string& path, const Texture2D& texture, bool fast) {
    const std::vector<std::uint8_t> bytes = Encode(texture, fast);
    if (bytes.empty()) {
        Log::Error("PNG file " + path + " not written: the image cannot be encoded");
        return false;
    }
    // The writer logs why a file could not be written.
    return AtomicFile::Write(path,
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool PngWriter::WriteOpaque(const std::string& path, const Texture2D& texture) {
    std::vector<std::uint8_t> pixels = texture.Pixels();
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    Texture2D opaque(0, 0);
    opaque.SetPixels(texture.Width(), texture.Height(), std::move(pixels));
    return Write(path, opaque, true);
}

} // namespace engine
