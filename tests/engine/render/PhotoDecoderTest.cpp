// Players' photos as cameras, phones and editors write them, made here at the sizes they come in.
#include "support/TestDirectory.h"
#include "support/TestPhotos.h"

#include "engine/render/PhotoDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using engine::Photo;
using engine::PhotoDecoder;
using engine::PhotoFormat;
namespace fs = std::filesystem;

namespace {

// Channels from 0 to 255, held as int so that their differences can be negative.
struct Pixel {
    int r, g, b;
};

// Pixels() holds the bottom row first, so the row is flipped: in a picture 2304 high, row 8 from
// the top is stored row 2295. Every pixel read through here is also expected to be opaque, which
// is how the tests check that no transparency is left. The position must lie inside the picture,
// as nothing checks it.
Pixel At(const engine::Texture2D& t, int x, int yFromTop) {
    const std::uint8_t* p =
        &t.Pixels()[(static_cast<std::size_t>(t.Height() - 1 - yFromTop) * t.Width() + x) * 4];
    EXPECT_EQ(p[3], 255) << "opaque";
    return {p[0], p[1], p[2]};
}

// 24 steps of 255 allow for lossy compression, scaling and rounding, yet keep the corner colours
// of each case apart.
bool Near(Pixel a, Pixel b, int tolerance = 24) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

const Pixel kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// The colours a little inside each corner: top-left, top-right, bottom-left, bottom-right.
std::vector<Pixel> Corners(const engine::Texture2D& t) {
    // Eight pixels in avoids blended borders, but needs a picture large enough: in the smallest
    // one here, 40 x 20, rows 8 and 11 are still on either side of the middle.
    const int w = t.Width(), h = t.Height(), m = 8;
    return {At(t, m, m), At(t, w - 1 - m, m), At(t, m, h - 1 - m), At(t, w - 1 - m, h - 1 - m)};
}

std::string Text(Pixel p) {
    return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
}

// Decodes each fixture from memory and checks the upright source size, the reduced size and the
// four corners. The sizes come from the rule that the shorter side is reduced but not below 2048.
TEST(PhotoDecoderTest, EveryKindOfCameraPhotoDecodesUprightAndReduced) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int sourceWidth, sourceHeight; // upright
        int width, height;             // as decoded
        std::vector<Pixel> corners;
    };
    const std::vector<Pixel> upright{kRed, kGreen, kBlue, kWhite};
    // The brightness of red, green, blue and white: red is 0.299 x 255, about 76. Near absorbs the
    // rounding.
    const Pixel grey[4] = {{76, 76, 76}, {149, 149, 149}, {28, 28, 28}, {255, 255, 255}};
    // JPEG scales go in eighths: 3072 at 6/8 is 2304, while 5/8 would give 1920, under 2048. The
    // WebP photo lands on 2048 exactly, and 4200 x 2048 / 2800 gives its width of 3072.
    // Transparent pixels are laid over white, so red at alpha 128 keeps its full red and gets
    // about 127 in green and blue, and fully transparent red turns white.
    const Case cases[] = {
        // 24 megapixels: 5/8 keeps the shorter side at 2500, the smallest scale above 2048.
        {"6000 x 4000 baseline", test_photos::Jpeg(6000, 4000), 6000, 4000, 3750, 2500, upright},
        {"4096 x 3072 progressive", test_photos::Jpeg(4096, 3072, TJPF_RGB, TJSAMP_420, TJFLAG_PROGRESSIVE),
         4096, 3072, 3072, 2304, upright},
        {"4096 x 3072 grey",
         test_photos::Jpeg(4096, 3072, TJPF_GRAY),
         4096,
         3072,
         3072,
         2304,
         {grey[0], grey[1], grey[2], grey[3]}},
        {"4096 x 3072 CMYK, inverted with its Adobe marker",
         test_photos::Jpeg(4096, 3072, TJPF_CMYK, TJSAMP_444), 4096, 3072, 3072, 2304, upright},
        // Stored lying on its side; orientation 6 turns it a quarter clockwise to show it.
        {"4096 x 3072 turned by EXIF 6",
         test_photos::WithOrientation(test_photos::Jpeg(4096, 3072), 6),
         3072,
         4096,
         2304,
         3072,
         {kBlue, kRed, kWhite, kGreen}},
        // A whole factor of 2 keeps 2200 on the shorter side.
        {"PNG 4400 x 4400", test_photos::Png(4400, 4400), 4400, 4400, 2200, 2200, upright},
        {"PNG 1600 x 1200, red fully transparent",
         test_photos::Png(1600, 1200, 0),
         1600,
         1200,
         1600,
         1200,
         {kWhite, kGreen, kBlue, kWhite}},
        {"PNG 1600 x 1200, red half transparent",
         test_photos::Png(1600, 1200, 128),
         1600,
         1200,
         1600,
         1200,
         {{255, 127, 127}, kGreen, kBlue, kWhite}},
        {"WebP 4200 x 2800", test_photos::Webp(4200, 2800), 4200, 2800, 3072, 2048, upright},
        {"WebP 1600 x 1200, red half transparent",
         test_photos::Webp(1600, 1200, 128),
         1600,
         1200,
         1600,
         1200,
         {{255, 127, 127}, kGreen, kBlue, kWhite}},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        // The second argument is only the name for messages; the format has to come from the
        // bytes.
        Photo photo = PhotoDecoder::Decode(c.bytes, "photo");
        ASSERT_TRUE(photo) << c.name << ": " << photo.Error;
        EXPECT_EQ(photo.SourceWidth, c.sourceWidth) << c.name;
        EXPECT_EQ(photo.SourceHeight, c.sourceHeight) << c.name;
        EXPECT_EQ(photo.Picture->Width(), c.width) << c.name;
        EXPECT_EQ(photo.Picture->Height(), c.height) << c.name;
        EXPECT_TRUE(photo.Picture->IsReadable()) << c.name;
        // The smallest fixture is 1200 on its shorter side, large enough to pass without a note
        // about sharpness.
        EXPECT_EQ(photo.Note, "") << c.name;
        const std::vector<Pixel> corners = Corners(*photo.Picture);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(Near(corners[i], c.corners[i]))
                << c.name << " corner " << i << ": " << Text(corners[i]) << " for " << Text(c.corners[i]);
    }
}

// DCT scaling keeps what a photo needs, whatever the camera: a 48-megapixel photo decodes to the
// same size as a 12-megapixel one, and a long panorama stays within the longest side kept.
TEST(PhotoDecoderTest, LargerCamerasDecodeToTheSameBoundedSize) {
    struct Case {
        int width, height, decodedWidth, decodedHeight;
    };
    // The smallest eighth that keeps the shorter side at 2048 or more wins: 6000 x 3/8 is 2250,
    // while 2/8 would give 1500. The limit on the longer side goes first: 30000 x 3/8 is 11250,
    // over 8192, so the panorama falls to 2/8 although its shorter side is then only 750.
    const Case cases[] = {
        {4000, 3000, 3000, 2250}, // 12 MP at 3/4
        {8000, 6000, 3000, 2250}, // 48 MP at 3/8
        {2000, 1500, 2000, 1500}, // smaller than two level pictures: whole
        {30000, 3000, 7500, 750}, // a panorama at 1/4, its longer side within 8192
    };
    for (const Case& c : cases) {
        Photo photo = PhotoDecoder::Decode(test_photos::Jpeg(c.width, c.height, TJPF_GRAY), "camera.jpg");
        ASSERT_TRUE(photo) << c.width << ": " << photo.Error;
        EXPECT_EQ(photo.Picture->Width(), c.decodedWidth) << c.width;
        EXPECT_EQ(photo.Picture->Height(), c.decodedHeight) << c.width;
        EXPECT_LE(std::max(photo.Picture->Width(), photo.Picture->Height()), PhotoDecoder::kMaxDecodedSide);
    }
}

// Two files carry the ending of another format and one has none, so a decoder that went by the
// name would fail. The photo's Name is the file name without its directory.
TEST(PhotoDecoderTest, TheFormatIsToldByTheContentNotTheName) {
    const fs::path dir = TestDirectory("photo-format");
    test_photos::Write(dir / "really-a-png.jpg", test_photos::Png(640, 480));
    test_photos::Write(dir / "really-a-jpeg.png", test_photos::Jpeg(640, 480));
    test_photos::Write(dir / "webp-without-ending", test_photos::Webp(640, 480));
    for (const char* name : {"really-a-png.jpg", "really-a-jpeg.png", "webp-without-ending"}) {
        Photo photo = PhotoDecoder::ReadFile(dir / name);
        ASSERT_TRUE(photo) << name << ": " << photo.Error;
        EXPECT_EQ(photo.Name, name);
        EXPECT_EQ(photo.Picture->Width(), 640) << name;
    }
    // DetectFormat is also asked directly, with pictures of 8 x 8, so that size plays no part in
    // the answer.
    EXPECT_EQ(PhotoDecoder::DetectFormat(test_photos::Png(8, 8)), PhotoFormat::Png);
    EXPECT_EQ(PhotoDecoder::DetectFormat(test_photos::Jpeg(8, 8)), PhotoFormat::Jpeg);
    EXPECT_EQ(PhotoDecoder::DetectFormat(test_photos::Webp(8, 8)), PhotoFormat::Webp);
}

// A photo that cannot be used says why, naming the file; one smaller than a level picture is used
// with a note.
TEST(PhotoDecoderTest, ABadPhotoIsRefusedAndASmallOneNoted) {
    const fs::path dir = TestDirectory("photo-bad");
    // Takes its own copy of the bytes and keeps the first half. The signature at the start
    // survives, so the format is still recognised and the error is about damage, not about a file
    // that is no picture.
    auto cut = [](std::vector<std::uint8_t> bytes) {
        bytes.resize(bytes.size() / 2);
        return bytes;
    };
    test_photos::Write(dir / "half.jpg", cut(test_photos::Jpeg(1600, 1200)));
    test_photos::Write(dir / "half.png", cut(test_photos::Png(1600, 1200)));
    test_photos::Write(dir / "half.webp", cut(test_photos::Webp(1600, 1200)));
    test_photos::Write(dir / "notes.jpg", {'s', 'h', 'o', 'p', 'p', 'i', 'n', 'g'});
    test_photos::Write(dir / "empty.png", {});
    // A directory with a picture's ending exists but cannot be read as a file, so it has to give
    // the same kind of error as the missing one.
    fs::create_directories(dir / "folder.jpg");
    struct Case {
        const char* file;
        const char* says;
    };
    // Each text is only the start of the expected error. The last two stop after the colon, where
    // a reason follows that the test leaves open.
    const Case cases[] = {
        {"half.jpg", "The photo \"half.jpg\" is damaged or incomplete"},
        {"half.png", "The photo \"half.png\" is damaged or incomplete"},
        {"half.webp", "The photo \"half.webp\" is damaged or incomplete"},
        {"notes.jpg", "The file \"notes.jpg\" is not a picture: choose a JPEG, PNG or WebP photo"},
        {"empty.png", "The file \"empty.png\" is not a picture"},
        {"missing.jpg", "Cannot read the photo \"missing.jpg\": "},
        {"folder.jpg", "Cannot read the photo \"folder.jpg\": "},
    };
    for (const Case& c : cases) {
        Photo photo = PhotoDecoder::ReadFile(dir / c.file);
        EXPECT_FALSE(photo) << c.file;
        // rfind with position 0 can match only at the start, so this is a test for a prefix.
        EXPECT_EQ(photo.Error.rfind(c.says, 0), 0u) << c.file << ": " << photo.Error;
    }

    // A small photo still converts to true and keeps its full size; only Note tells the player
    // about it.
    Photo small = PhotoDecoder::Decode(test_photos::Jpeg(300, 200), "small.jpg");
    ASSERT_TRUE(small) << small.Error;
    EXPECT_EQ(small.Picture->Width(), 300);
    EXPECT_EQ(small.Note,
              "The photo \"small.jpg\" is only 300 x 200 pixels, so the puzzle will look less sharp");
    // The boundary case: 1024 on both sides is already enough for no note.
    EXPECT_EQ(PhotoDecoder::Decode(test_photos::Jpeg(1024, 1024), "enough.jpg").Note, "");
}

TEST(PhotoDecoderTest, TheBrowsersPixelsAreTurnedBottomUpAndLaidOverWhite) {
    // Rows come top first, as a browser gives them, with the red quadrant fully transparent. It
    // therefore has to appear as white at the top left once the rows are turned and the picture is
    // laid over white.
    std::vector<std::uint8_t> rgba = test_photos::QuadrantRgba(40, 20, 0);
    // The last two arguments are the photo's size before it was reduced. They set SourceWidth to
    // 4000 and keep the note away, although the pixels handed over are only 40 x 20.
    Photo photo = PhotoDecoder::FromPixels(40, 20, rgba, "page.jpg", 1024, 4000, 2000);
    ASSERT_TRUE(photo) << photo.Error;
    EXPECT_EQ(photo.SourceWidth, 4000);
    EXPECT_EQ(photo.Note, "");
    const std::vector<Pixel> corners = Corners(*photo.Picture);
    EXPECT_TRUE(Near(corners[0], kWhite)) << Text(corners[0]);
    EXPECT_TRUE(Near(corners[1], kGreen)) << Text(corners[1]);
    EXPECT_TRUE(Near(corners[2], kBlue)) << Text(corners[2]);
    // 40 x 21 pixels need 3360 bytes and the buffer holds 3200, so the call has to refuse them.
    EXPECT_FALSE(PhotoDecoder::FromPixels(40, 21, rgba, "page.jpg")) << "pixels that do not fit the size";
    // Without a source size the 40 x 20 pixels count as the whole photo, so the note appears.
    EXPECT_NE(PhotoDecoder::FromPixels(40, 20, rgba, "page.jpg").Note, "") << "40 x 20 is small";
}

} // namespace
