#include "engine/render/JpegCodec.h"

#include "engine/render/ExifOrientation.h"
#include "engine/render/Texture2D.h"

#include <turbojpeg.h>

#include <algorithm>

namespace engine {

namespace {

// One TurboJPEG handle per thread and direction: creating one per image costs more than small decodes.
struct TjHandle {
    tjhandle handle;
    explicit TjHandle(tjhandle h) : handle(h) {}
    ~TjHandle() {
        if (handle)
            tjDestroy(handle);
    }
    TjHandle(const TjHandle&) = delete;
    TjHandle& operator=(const TjHandle&) = delete;
};

tjhandle Decompressor() {
    thread_local TjHandle h(tjInitDecompress());
    return h.handle;
}

tjhandle Compressor() {
    thread_local TjHandle h(tjInitCompress());
    return h.handle;
}

// Photoshop, which writes nearly every CMYK JPEG, stores the inks inverted and says so in its
// "Adobe" APP14 marker.
bool HasAdobeMarker(std::span<const std::uint8_t> bytes) {
    size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        uint8_t marker = bytes[at + 1];
        if (marker == 0xDA || marker == 0xD9)
            return false;
        size_t length = static_cast<size_t>(bytes[at + 2] << 8 | bytes[at + 3]);
        if (marker == 0xEE && length >= 7 && at + 9 <= bytes.size() &&
            std::equal(bytes.begin() + static_cast<long>(at) + 4, bytes.begin() + static_cast<long>(at) + 9,
                       "Adobe"))
            return true;
        if (length < 2)
            return false;
        at += 2 + length;
    }
    return false;
}

// CMYK (YCCK arrives as CMYK from the decoder) to RGBA in place.
void CmykToRgba(std::vector<std::uint8_t>& pixels, bool inverted) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        unsigned c = pixels[i], m = pixels[i + 1], y = pixels[i + 2], k = pixels[i + 3];
        if (!inverted)
            c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        pixels[i] = static_cast<std::uint8_t>((c * k + 127) / 255);
        pixels[i + 1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        pixels[i + 2] = static_cast<std::uint8_t>((y * k + 127) / 255);
        pixels[i + 3] = 255;
    }
}

// The DCT scaling's output for w x h: the smallest of TurboJPEG's factors (at most 1) that keeps the
// shorter side at least minShorter and the longer at most maxSide; where none keeps the shorter
// side, the largest that fits; where none fits, the smallest there is.
void ScaledSize(int& w, int& h, int minShorter, int maxSide) {
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    const int need = std::min({minShorter, w, h});
    long long keeping = -1, fitting = -1, smallest = -1;
    int keepW = w, keepH = h, fitW = w, fitH = h, smallW = w, smallH = h;
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num > f.denom)
            continue;
        const int sw = TJSCALED(w, f), sh = TJSCALED(h, f);
        const long long area = static_cast<long long>(sw) * sh;
        if (smallest < 0 || area < smallest)
            smallest = area, smallW = sw, smallH = sh;
        if (std::max(sw, sh) > maxSide)
            continue;
        if (area > fitting)
            fitting = area, fitW = sw, fitH = sh;
        if (std::min(sw, sh) >= need && (keeping < 0 || area < keeping))
            keeping = area, keepW = sw, keepH = sh;
    }
    if (keeping >= 0)
        w = keepW, h = keepH;
    else if (fitting >= 0)
        w = fitW, h = fitH;
    else
        w = smallW, h = smallH;
}

} // namespace

bool JpegCodec::LooksLikeJpeg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool JpegCodec::ReadSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
    tjhandle tj = Decompressor();
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    if (!tj || !LooksLikeJpeg(bytes) ||
        tjDecompressHeader3(tj, bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h, &subsampling,
                            &colorspace) != 0 ||
        w <= 0 || h <= 0)
        return false;
    width = w;
    height = h;
    return true;
}

bool JpegCodec::Decode(std::span<const std::uint8_t> bytes, int& width, int& height,
                       std::vector<std::uint8_t>& pixels) {
    int w = 0, h = 0;
    if (!ReadSize(bytes, w, h) || w > Texture2D::kMaxImageSize || h > Texture2D::kMaxImageSize)
        return false;
    return DecodeReduced(bytes, std::max(w, h), std::max(w, h), width, height, pixels);
}

bool JpegCodec::DecodeReduced(std::span<const std::uint8_t> bytes, int minShorterSide, int maxSide,
                              int& width, int& height, std::vector<std::uint8_t>& pixels) {
    tjhandle tj = Decompressor();
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    if (!tj || !LooksLikeJpeg(bytes) ||
        tjDecompressHeader3(tj, bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h, &subsampling,
                            &colorspace) != 0 ||
        w <= 0 || h <= 0)
        return false;
    ScaledSize(w, h, minShorterSide, maxSide);
    if (w > Texture2D::kMaxSize || h > Texture2D::kMaxSize)
        return false;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    // Bottom-up output puts the image's top row last, as GL expects, without a separate flip.
    // Warnings (a truncated file decodes as grey) count as failure.
    const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
    if (tjDecompress2(tj, bytes.data(), static_cast<unsigned long>(bytes.size()), out.data(), w, 0, h,
                      cmyk ? TJPF_CMYK : TJPF_RGBA, TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING) != 0)
        return false;
    if (cmyk)
        CmykToRgba(out, HasAdobeMarker(bytes));
    ExifOrientation::Apply(ExifOrientation::Read(bytes), w, h, out);
    width = w;
    height = h;
    pixels = std::move(out);
    return true;
}

std::vector<std::uint8_t> JpegCodec::Encode(const Texture2D& texture, int quality,
                                            JpegSubsampling subsampling) {
    tjhandle tj = Compressor();
    const int w = texture.Width(), h = texture.Height();
    if (!tj || w == 0 || h == 0)
        return {};
    const int sub = subsampling == JpegSubsampling::S444 ? TJSAMP_444 : TJSAMP_420;
    std::vector<std::uint8_t> out(tjBufSize(w, h, sub));
    unsigned char* buffer = out.data();
    unsigned long size = static_cast<unsigned long>(out.size());
    if (tjCompress2(tj, texture.Pixels().data(), w, 0, h, TJPF_RGBA, &buffer, &size, sub,
                    std::clamp(quality, 1, 100), TJFLAG_BOTTOMUP | TJFLAG_NOREALLOC) != 0)
        return {};
    out.resize(size);
    return out;
}

} // namespace engine
