/*
 * Checks how a texture stores, wraps, releases and reloads its pixels, and how encoded pictures
 * come back through LoadImage. The decoding tests encode a picture with known colour regions, load
 * the bytes into a texture of another size, then look at its size or at single pixels. Failed
 * loads are held to one rule: LoadImage returns false and the old picture stays. The opacity cases
 * also ask before a change, since an earlier answer must not outlive the pixels it came from.
 */
#include "engine/render/Texture2D.h"
#include "engine/render/JpegCodec.h"
#include "engine/render/PngWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using engine::Color;
using engine::JpegCodec;
using engine::JpegSubsampling;
using engine::Texture2D;

namespace {

// Top half red, bottom half blue, with a green column at the left edge.
std::shared_ptr<Texture2D> MakeTestPicture(int w, int h) {
    auto picture = std::make_shared<Texture2D>(w, h);
    Texture2D& t = *picture;
    // Rows count upwards, so y >= h / 2 is the upper half: at 64 x 48, rows 24 … 47 are red.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.SetPixel(x, y, y >= h / 2 ? Color(1, 0, 0) : Color(0, 0, 1));
    // Runs second because it paints over both halves; at 64 wide it covers columns 0 … 15, and
    // below 4 wide there is no green at all.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 4; ++x)
            t.SetPixel(x, y, Color(0, 1, 0));
    return picture;
}

// Compares channel by channel, alpha included, so one channel off by more than the tolerance fails
// the match.
bool Near(Color a, Color b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

} // namespace

TEST(Texture2D, StartsOpaqueWhiteAndStoresBottomRowFirst) {
    Texture2D t(3, 2);
    EXPECT_EQ(t.GetPixel(2, 1), Color::White());
    t.SetPixel(1, 0, Color(1, 0, 0, 0.5f));
    // Row 0 is the bottom row: pixel (1, 0) is bytes 4 … 7.
    EXPECT_EQ(t.Pixels()[4], 255);
    EXPECT_EQ(t.Pixels()[5], 0);
    // 0.5 * 255 is 127.5, so the stored 128 shows that channels are rounded, not cut off.
    EXPECT_EQ(t.Pixels()[7], 128);
    t.SetPixel(3, 0, Color::Black()); // outside: ignored, no overrun
    t.SetPixel(-1, 0, Color::Black());
    EXPECT_EQ(t.Pixels().size(), 3u * 2 * 4);
}

// The two ends have different colours, so each result tells which pixel was read. With Repeat, x =
// 4 wraps to 0 and −1 to 3; with Clamp, 4 stops at 3 and −1 at 0.
TEST(Texture2D, GetPixelOutsideFollowsWrapMode) {
    Texture2D t(4, 1);
    t.SetPixel(0, 0, Color(1, 0, 0));
    t.SetPixel(3, 0, Color(0, 0, 1));
    t.SetWrapMode(engine::TextureWrapMode::Repeat);
    EXPECT_EQ(t.GetPixel(4, 0), Color(1, 0, 0));
    EXPECT_EQ(t.GetPixel(-1, 0), Color(0, 0, 1));
    t.SetWrapMode(engine::TextureWrapMode::Clamp);
    EXPECT_EQ(t.GetPixel(4, 0), Color(0, 0, 1));
    EXPECT_EQ(t.GetPixel(-1, 0), Color(1, 0, 0));
}

TEST(Texture2D, ReleaseFreesAndLoadingRevives) {
    auto jpeg = JpegCodec::Encode(*MakeTestPicture(16, 8), 90);
    Texture2D t(2, 2);
    // A released texture still answers queries: width 0, no bytes and a default colour instead of
    // a read from freed pixels.
    t.Release();
    EXPECT_TRUE(t.IsReleased());
    EXPECT_EQ(t.Width(), 0);
    EXPECT_TRUE(t.Pixels().empty());
    EXPECT_EQ(t.GetPixel(0, 0), Color());
    ASSERT_TRUE(t.LoadImage(jpeg));
    EXPECT_FALSE(t.IsReleased());
    EXPECT_EQ(t.Width(), 16);
}

TEST(Texture2D, RejectsBadSizes) {
    EXPECT_THROW(Texture2D(-1, 2), std::invalid_argument);
    Texture2D t(1, 1);
    // 2 x 2 pixels need 16 bytes; 15 is one short.
    EXPECT_THROW(t.SetPixels(2, 2, std::vector<std::uint8_t>(15)), std::invalid_argument);
}

struct JpegCase {
    JpegSubsampling subsampling;
    int quality;
};

class JpegRoundTrip : public ::testing::TestWithParam<JpegCase> {};

// The three probes lie well inside the red, blue and green regions, so a picture that came back
// upside down would swap the first two. The tolerance of 0.08, about 20 of 255 levels, leaves room
// for lossy compression.
TEST_P(JpegRoundTrip, DecodesPixelsBackTheRightWayUp) {
    const auto jpeg = JpegCodec::Encode(*MakeTestPicture(64, 48), GetParam().quality, GetParam().subsampling);
    ASSERT_FALSE(jpeg.empty());
    // Starts at 1 x 1, so the size checked below can only come from the decoded picture.
    Texture2D t(1, 1);
    ASSERT_TRUE(t.LoadImage(jpeg));
    ASSERT_EQ(t.Width(), 64);
    ASSERT_EQ(t.Height(), 48);
    // Sample away from the edges, where block artefacts blur colours.
    EXPECT_TRUE(Near(t.GetPixel(40, 40), Color(1, 0, 0), 0.08f)); // high rows: the top half, red
    EXPECT_TRUE(Near(t.GetPixel(40, 8), Color(0, 0, 1), 0.08f));
    EXPECT_TRUE(Near(t.GetPixel(4, 24), Color(0, 1, 0), 0.08f));
    // JPEG carries no alpha, so the decoder has to fill in full opacity; this is compared exactly,
    // unlike the colours.
    EXPECT_EQ(t.GetPixel(40, 40).a, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Subsamplings, JpegRoundTrip,
                         ::testing::Values(JpegCase{JpegSubsampling::S420, 95},
                                           JpegCase{JpegSubsampling::S444, 90}));

TEST(JpegCodec, BadBytesFailAndKeepTheTexture) {
    const auto jpeg = JpegCodec::Encode(*MakeTestPicture(64, 48), 90);
    std::vector<std::uint8_t> truncated(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
    std::vector<std::uint8_t> corrupt = jpeg;
    // The first 20 bytes stay intact, so the data still begins like a JPEG and the damage is met
    // further in. XOR with a non-zero mask changes every byte it touches.
    for (std::size_t i = 20; i < corrupt.size(); i += 7)
        corrupt[i] ^= 0x5A;
    std::vector<std::uint8_t> headerOnly(jpeg.begin(), jpeg.begin() + 4);
    const std::vector<std::uint8_t> notAnImage = {'h', 'e', 'l', 'l', 'o', 0, 1, 2, 3};
    for (const auto& bytes : {truncated, corrupt, headerOnly, notAnImage, std::vector<std::uint8_t>{}}) {
        // A new texture for each input keeps one failed load from influencing the next. The marked
        // pixel proves that the content survives, not just the size.
        Texture2D t(2, 3);
        t.SetPixel(1, 2, Color(0, 1, 0));
        EXPECT_FALSE(t.LoadImage(bytes)) << "size " << bytes.size();
        EXPECT_EQ(t.Width(), 2);
        EXPECT_EQ(t.Height(), 3);
        EXPECT_EQ(t.GetPixel(1, 2), Color(0, 1, 0));
    }
}

// Make receives a new 4 x 3 texture and brings it into the state to be judged. It is a plain
// function pointer, so the lambdas given for it cannot capture anything.
struct OpacityCase {
    const char* Name;
    void (*Make)(Texture2D&);
    bool Opaque;
};

// GoogleTest finds this overload by argument lookup and prints the name where it would otherwise
// dump the struct's bytes.
void PrintTo(const OpacityCase& c, std::ostream* out) {
    *out << c.Name;
}

class Texture2DOpacity : public testing::TestWithParam<OpacityCase> {};

TEST_P(Texture2DOpacity, IsOpaqueOnlyWhenEveryPixelIs) {
    Texture2D t(4, 3);
    GetParam().Make(t);
    EXPECT_EQ(t.IsOpaque(), GetParam().Opaque);
}

// The single translucent pixel is the last one, (3, 2), so a scan that stops early would miss it.
// Its alpha of 0.99 is about 252 of 255, still below opaque once stored. The names become part of
// the test names and must be unique, made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Texture2DOpacity,
    testing::Values(OpacityCase{"NewIsOpaque", [](Texture2D&) {}, true},
                    OpacityCase{"OneTranslucentPixel",
                                [](Texture2D& t) { t.SetPixel(3, 2, Color(1, 1, 1, 0.99f)); }, false},
                    OpacityCase{"AskedBeforeAPixelTurnsTranslucent",
                                [](Texture2D& t) {
                                    (void)t.IsOpaque();
                                    // IsOpaque has just answered true; this write must make that
                                    // answer invalid.
                                    t.SetPixel(0, 0, Color(0, 0, 0, 0));
                                },
                                false},
                    OpacityCase{"NewPixelsAreLookedAtAgain",
                                [](Texture2D& t) {
                                    t.SetPixel(0, 0, Color(0, 0, 0, 0));
                                    (void)t.IsOpaque();
                                    // Replaces the whole 4 x 3 picture by one opaque pixel, so the
                                    // earlier false must not be kept either.
                                    t.SetPixels(1, 1, {10, 20, 30, 255});
                                },
                                true},
                    OpacityCase{"EmptyIsNotOpaque", [](Texture2D& t) { t.SetPixels(0, 0, {}); }, false}),
    [](const testing::TestParamInfo<OpacityCase>& info) { return std::string(info.param.Name); });

// A header may claim any size: pictures above 4096 on a side are refused before their pixels are
// allocated, whether the file holds them (a real 4097 x 8 image) or only claims them (a 69-byte PNG
// and a 417-byte JPEG that announce 16384 x 16384).
TEST(Texture2D, ImagesAboveTheDecodeLimitAreRefused) {
    auto readFile = [](const char* name) {
        std::ifstream in(std::string(FRAGMORA_SOURCE_DIR) + "/fuzz/corpus/PictureFuzz/" + name,
                         std::ios::binary);
        // A file that cannot be opened gives an empty vector, which the loop below catches.
        return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    };
    const int limit = Texture2D::kMaxImageSize;
    // The limit holds for each side on its own: the JPEGs reach it in width and the PNGs in
    // height, once exactly at the limit and once one pixel past it.
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        bool Decodes;
    } cases[] = {
        {"JPEG at the limit", JpegCodec::Encode(*MakeTestPicture(limit, 8), 80), true},
        {"PNG at the limit", engine::PngWriter::Encode(*MakeTestPicture(8, limit)), true},
        {"JPEG one pixel wider", JpegCodec::Encode(*MakeTestPicture(limit + 1, 8), 80), false},
        {"PNG one pixel taller", engine::PngWriter::Encode(*MakeTestPicture(8, limit + 1)), false},
        {"PNG claiming 16384 x 16384", readFile("huge_claim.png"), false},
        {"JPEG claiming 16384 x 16384", readFile("huge_claim.jpg"), false},
    };
    for (const auto& c : cases) {
        // Empty input fails to load too, so without this check an unreadable file would pass as a
        // refused picture.
        ASSERT_FALSE(c.Bytes.empty()) << c.Name;
        Texture2D t(2, 2);
        EXPECT_EQ(t.LoadImage(c.Bytes), c.Decodes) << c.Name;
        // The texture starts with 2 * 2 = 4 pixels and keeps them when a load is refused; a
        // decoded picture has 4096 * 8 = 32768.
        EXPECT_EQ(t.Width() * t.Height() > 4, c.Decodes) << c.Name;
    }
    // Guards the test data: a file of this size cannot have been replaced by one that really holds
    // the pixels.
    EXPECT_EQ(readFile("huge_claim.png").size(), 69u);
}
