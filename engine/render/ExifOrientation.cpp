/*
 * Finds the orientation number in a JPEG and rearranges decoded pixels to match it. Read walks the
 * marker segments up to the EXIF block and hands what follows its six-byte signature to
 * TiffReader, whose offsets count from there. Apply is a separate step that takes the number and
 * builds the turned image in a new buffer; for 1 it leaves the pixels alone.
 */
#include "engine/render/ExifOrientation.h"

#include <cstring>

namespace engine {

namespace {

constexpr uint16_t kOrientationTag = 0x0112;

// Reads the TIFF structure of an EXIF block: byte order, then IFD0's entries.
class TiffReader {
public:
    TiffReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    int Orientation() const {
        if (m_Size < 8)
            return 1;
        bool little = m_Data[0] == 'I' && m_Data[1] == 'I';
        bool big = m_Data[0] == 'M' && m_Data[1] == 'M';
        if ((!little && !big) || U16(2, little) != 42)
            return 1;
        size_t ifd = U32(4, little);
        if (ifd + 2 > m_Size)
            return 1;
        int count = U16(ifd, little);
        for (int i = 0; i < count; ++i) {
            // Entries of 12 bytes follow a 2-byte count: with the IFD at 8, entry 1 starts at 8 +
            // 2 + 12 = 22.
            size_t entry = ifd + 2 + static_cast<size_t>(i) * 12;
            if (entry + 12 > m_Size)
                return 1;
            // A SHORT value sits in the first two bytes of the value field.
            if (U16(entry, little) == kOrientationTag && U16(entry + 2, little) == 3) {
                int value = U16(entry + 8, little);
                return value >= 1 && value <= 8 ? value : 1;
            }
        }
        return 1;
    }

private:
    // Does no bounds check: the caller must make sure that at + 1 lies inside the data.
    uint16_t U16(size_t at, bool little) const {
        return little ? static_cast<uint16_t>(m_Data[at] | m_Data[at + 1] << 8)
                      : static_cast<uint16_t>(m_Data[at] << 8 | m_Data[at + 1]);
    }
    uint32_t U32(size_t at, bool little) const {
        uint32_t a = U16(at, little), b = U16(at + 2, little);
        return little ? (b << 16 | a) : (a << 16 | b);
    }

    const uint8_t* m_Data;
    size_t m_Size;
};

} // namespace

int ExifOrientation::Read(std::span<const std::uint8_t> jpeg) {
    // Walk the markers before the image data: each is FF xx with a big-endian length.
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        uint8_t marker = jpeg[at + 1];
        // Start of scan or end of image: no further header segment is looked for.
        if (marker == 0xDA || marker == 0xD9)
            break;
        // The length counts its own two bytes but not the marker: 16 means a 14-byte body and the
        // next marker 18 bytes on.
        size_t length = static_cast<size_t>(jpeg[at + 2] << 8 | jpeg[at + 3]);
        if (length < 2 || at + 2 + length > jpeg.size())
            break;
        const uint8_t* body = jpeg.data() + at + 4;
        size_t bodySize = length - 2;
        if (marker == 0xE1 && bodySize >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0)
            return TiffReader(body + 6, bodySize - 6).Orientation();
        at += 2 + length;
    }
    return 1;
}

void ExifOrientation::Apply(int orientation, int& width, int& height, std::vector<std::uint8_t>& pixels) {
    if (orientation < 2 || orientation > 8)
        return;
    const int w = width, h = height;
    const bool swaps = orientation >= 5;
    const int outW = swaps ? h : w, outH = swaps ? w : h;
    // Turning in place would overwrite pixels that are still to be read. The buffer must hold
    // width * height * 4 bytes.
    std::vector<std::uint8_t> out(pixels.size());
    // Coordinates from the top-left, as EXIF describes them; rows are stored bottom first.
    for (int y = 0; y < outH; ++y)
        for (int x = 0; x < outW; ++x) {
            // For each output pixel the switch picks the source pixel that belongs there, so the
            // output has no gaps.
            int sx = x, sy = y;
            switch (orientation) {
            case 2:
                sx = w - 1 - x;
                break;
            case 3:
                sx = w - 1 - x, sy = h - 1 - y;
                break;
            case 4:
                sy = h - 1 - y;
                break;
            case 5:
                sx = y, sy = x;
                break;
            // A quarter turn clockwise: a 4 x 3 source gives a 3 x 4 output, whose top-left pixel
            // comes from 0, 2, the source's bottom-left.
            case 6:
                sx = y, sy = h - 1 - x;
                break;
            case 7:
                sx = w - 1 - y, sy = h - 1 - x;
                break;
            case 8:
                sx = w - 1 - y, sy = x;
                break;
            }
            // Each side flips rows by its own height, as the two differ after a quarter turn:
            // source row sy = 0 is row h - 1 in memory.
            size_t from = (static_cast<size_t>(h - 1 - sy) * w + sx) * 4;
            size_t to = (static_cast<size_t>(outH - 1 - y) * outW + x) * 4;
            std::memcpy(&out[to], &pixels[from], 4);
        }
    pixels = std::move(out);
    width = outW;
    height = outH;
}

} // namespace engine
