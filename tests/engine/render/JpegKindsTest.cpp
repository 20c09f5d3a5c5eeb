// Decoding the JPEG kinds that cameras, phones and editors write. The fixtures are made here with
// TurboJPEG's encoder, the EXIF blocks by hand.
#include "engine/render/JpegCodec.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cmath>
#include <string>

using engine::Color;
using engine::Texture2D;

namespace {

// The sides differ, so a picture turned on its side shows in its width, 24 instead of 32. Each
// quadrant is 16 x 12 pixels.
constexpr int kW = 32, kH = 24;

// Top-left red, top-right green, bottom-left blue, bottom-right white; rows top first.
Color Quadrant(int x, int y) {
    // Columns 0 to 15 are left and 16 to 31 right; rows 0 to 11 are top and 12 to 23 bottom.
    bool right = x >= kW / 2, bottom = y >= kH / 2;
    if (!bottom)
        return right ? Color(0, 1, 0) : Color(1, 0, 0);
    return right ? Color(1, 1, 1) : Color(0, 0, 1);
}

// Paints the four quadrants in the given pixel format and compresses them at quality 95. Only
// TJPF_RGB and TJPF_CMYK fit the pixel loop, since the branch for other formats writes three bytes
// in the order r, g, b. A failed compression gives an empty vector, which a test has to check
// before it blames the decoder.
std::vector<uint8_t> Encode(int pixelFormat, int subsampling, int flags) {
    // Three bytes a pixel for RGB and four for CMYK, so the source holds 2304 or 3072 bytes.
    const int channels = tjPixelSize[pixelFormat];
    std::vector<uint8_t> source(static_cast<size_t>(kW) * kH * channels);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Color c = Quadrant(x, y);
            uint8_t* p = &source[(static_cast<size_t>(y) * kW + x) * channels];
            auto byte = [](float v) { return static_cast<uint8_t>(std::lround(v * 255)); };
            if (pixelFormat == TJPF_CMYK) {
                // Inks stored inverted, as Photoshop writes them (TurboJPEG adds the Adobe marker).
                float k = 1 - std::max({c.r, c.g, c.b});
                // The ink left once black is taken out. For red, k is 0, so cyan is 0 and magenta
                // and yellow are 1, stored inverted as 255, 0, 0, 255. The test on k keeps pure
                // black from dividing by zero.
                auto ink = [&](float v) { return k < 1 ? (1 - v - k) / (1 - k) : 0.0f; };
                p[0] = byte(1 - ink(c.r)), p[1] = byte(1 - ink(c.g)), p[2] = byte(1 - ink(c.b)),
                p[3] = byte(1 - k);
            } else {
                p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b);
            }
        }
    tjhandle tj = tjInitCompress();
    // A null buffer of size 0 makes TurboJPEG allocate the output itself, so it has to be released
    // with tjFree and not with delete or free.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // The pitch of 0 tells TurboJPEG that the rows follow one another without padding.
    int rc = tjCompress2(tj, source.data(), kW, 0, kH, pixelFormat, &out, &size, subsampling, 95, flags);
    std::vector<uint8_t> jpeg;
    // The bytes are copied before tjFree takes the buffer away. Both releases below run on failure
    // too.
    if (rc == 0)
        jpeg.assign(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return jpeg;
}

// An APP1 EXIF block with IFD0 holding only the orientation, put right after the SOI marker.
std::vector<uint8_t> WithOrientation(std::vector<uint8_t> jpeg, int orientation, bool bigEndian) {
    // The same 28 bytes in either byte order: the order mark, 42, the offset 8 of IFD0, a count of
    // one entry, then tag 0x0112 of type 3 (a 16-bit value) with count 1. The value sits at the
    // start of its four-byte field, so the orientation is the second byte there in big-endian
    // order and the first in little-endian order. The zeros after it also say that no further IFD
    // follows.
    std::vector<uint8_t> tiff =
        bigEndian ? std::vector<uint8_t>{'M',  'M',  0, 42, 0, 0, 0, 8, 0, 1,
                                         0x01, 0x12, 0, 3,  0, 0, 0, 1, 0, static_cast<uint8_t>(orientation),
                                         0,    0,    0, 0,  0, 0, 0, 0}
                  : std::vector<uint8_t>{'I',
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
                                         static_cast<uint8_t>(orientation),
                                         0,
                                         0,
                                         0,
                                         0,
                                         0,
                                         0,
                                         0,
                                         0,
                                         0};
    std::vector<uint8_t> app1{0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    // A JPEG segment's length counts its own two bytes but not the marker: 10 + 28 - 2 is 36. It
    // is written high byte first even when the TIFF data inside is little-endian.
    size_t length = app1.size() - 2;
    app1[2] = static_cast<uint8_t>(length >> 8);
    app1[3] = static_cast<uint8_t>(length & 0xFF);
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    return jpeg;
}

// The tolerance of 0.1, about 25 steps of 255, leaves room for lossy compression while the pure
// colours, which differ by 1 in some channel, stay apart. Alpha is not compared.
bool Near(Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.1f && std::fabs(a.g - b.g) < 0.1f && std::fabs(a.b - b.b) < 0.1f;
}

// The colour near each corner of the decoded picture, top-left, top-right, bottom-left, bottom-right.
std::vector<Color> Corners(const Texture2D& t) {
    // GetPixel counts rows from the bottom, so h - 3 is the third row from the top. Two pixels in
    // from each edge is well away from the quadrant borders, where shared chroma samples blend the
    // colours.
    int w = t.Width(), h = t.Height();
    return {t.GetPixel(2, h - 3), t.GetPixel(w - 3, h - 3), t.GetPixel(2, 2), t.GetPixel(w - 3, 2)};
}

const Color R(1, 0, 0), G(0, 1, 0), B(0, 0, 1), W(1, 1, 1);

// Sends each kind through Encode, LoadImage and Corners and expects the same four colours from all
// of them. The texture starts at 1 x 1, so a width of 32 shows that loading resized it.
TEST(JpegKindsTest, EveryKindDecodesUprightInColour) {
    struct Case {
        const char* name;
        int format, subsampling, flags;
    };
    const Case cases[] = {
        {"baseline 4:2:0", TJPF_RGB, TJSAMP_420, 0},
        {"baseline 4:2:2", TJPF_RGB, TJSAMP_422, 0},
        {"baseline 4:4:4", TJPF_RGB, TJSAMP_444, 0},
        {"baseline 4:4:0", TJPF_RGB, TJSAMP_440, 0},
        {"baseline 4:1:1", TJPF_RGB, TJSAMP_411, 0},
        {"progressive 4:2:0", TJPF_RGB, TJSAMP_420, TJFLAG_PROGRESSIVE},
        {"progressive 4:4:4", TJPF_RGB, TJSAMP_444, TJFLAG_PROGRESSIVE},
        {"CMYK (stored as YCCK)", TJPF_CMYK, TJSAMP_444, 0},
        {"CMYK progressive", TJPF_CMYK, TJSAMP_420, TJFLAG_PROGRESSIVE},
    };
    for (const Case& c : cases) {
        auto jpeg = Encode(c.format, c.subsampling, c.flags);
        // An encoder that could not make the fixture is told apart here from a decoder that could
        // not read it.
        ASSERT_FALSE(jpeg.empty()) << c.name;
        Texture2D t(1, 1);
        ASSERT_TRUE(t.LoadImage(jpeg)) << c.name;
        ASSERT_EQ(t.Width(), kW) << c.name;
        auto corners = Corners(t);
        const Color expected[] = {R, G, B, W};
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(Near(corners[i], expected[i])) << c.name << " corner " << i << ": " << corners[i].r
                                                       << " " << corners[i].g << " " << corners[i].b;
    }
}

// TJSAMP_GRAY drops the chroma and keeps only brightness, so the decoded channels have to be equal
// everywhere. White stays white, while blue weighs only 0.114 in the usual luma formula, well
// below the 0.3 allowed.
TEST(JpegKindsTest, GrayscaleDecodesAsGrey) {
    auto jpeg = Encode(TJPF_RGB, TJSAMP_GRAY, 0);
    Texture2D t(1, 1);
    ASSERT_TRUE(t.LoadImage(jpeg));
    auto corners = Corners(t);
    EXPECT_TRUE(Near(corners[3], W));
    for (const Color& c : corners) {
        EXPECT_NEAR(c.r, c.g, 0.01f);
        EXPECT_NEAR(c.g, c.b, 0.01f);
    }
    EXPECT_LT(corners[2].r, 0.3f) << "blue is dark in grey";
}

// Each EXIF orientation names how the stored picture must turn to show upright; a camera that
// stored the picture turned writes the tag that turns it back.
TEST(JpegKindsTest, TheExifOrientationTurnsThePictureUpright) {
    struct Case {
        int orientation;
        bool swaps;
        std::vector<Color> corners; // top-left, top-right, bottom-left, bottom-right once shown
    };
    // Each list is the stored picture, R G over B W, after its turn. Orientation 6 turns it a
    // quarter clockwise: the bottom-left blue comes to the top left and the top-left red to the
    // top right, giving B R over W G. Orientations 5 to 8 swap width and height.
    const Case cases[] = {
        {1, false, {R, G, B, W}}, {2, false, {G, R, W, B}}, {3, false, {W, B, G, R}},
        {4, false, {B, W, R, G}}, {5, true, {R, B, G, W}},  {6, true, {B, R, W, G}},
        {7, true, {W, G, B, R}},  {8, true, {G, W, R, B}},
    };
    for (bool bigEndian : {false, true})
        for (const Case& c : cases) {
            auto jpeg = WithOrientation(Encode(TJPF_RGB, TJSAMP_444, 0), c.orientation, bigEndian);
            Texture2D t(1, 1);
            ASSERT_TRUE(t.LoadImage(jpeg)) << c.orientation;
            EXPECT_EQ(t.Width(), c.swaps ? kH : kW) << c.orientation;
            auto corners = Corners(t);
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(Near(corners[i], c.corners[i]))
                    << "orientation " << c.orientation << (bigEndian ? " MM" : " II") << " corner " << i;
        }
}

// The valid values are 1 to 8, so 0, 9 and 200 have to be ignored without failing the load. Width
// and corner are checked together because neither is enough: orientations 2 to 4 keep the width,
// and 5 keeps red at the top left.
TEST(JpegKindsTest, ABrokenOrMissingOrientationLeavesThePictureAsStored) {
    for (int orientation : {0, 9, 200}) {
        auto jpeg = WithOrientation(Encode(TJPF_RGB, TJSAMP_444, 0), orientation, false);
        Texture2D t(1, 1);
        ASSERT_TRUE(t.LoadImage(jpeg));
        EXPECT_EQ(t.Width(), kW);
        EXPECT_TRUE(Near(Corners(t)[0], R)) << orientation;
    }
    // Orientation 6 would make the picture 24 wide if it were applied, so a width of 32 at the end
    // shows that it was not.
    auto jpeg = WithOrientation(Encode(TJPF_RGB, TJSAMP_444, 0), 6, false);
    jpeg[18] = 50;   // IFD0 claims more entries than the block holds
    jpeg[20] = 0x13; // and its one entry is another tag
    Texture2D t(1, 1);
    ASSERT_TRUE(t.LoadImage(jpeg));
    EXPECT_EQ(t.Width(), kW);
}

} // namespace
