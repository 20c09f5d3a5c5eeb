/*
 * Checks that sound files and raw samples become clips with the right format, and that bad input
 * ends in an AudioError naming the file and the reason. WAV files are built byte by byte, so
 * channels, rate and length are known exactly, while Ogg Vorbis is tested with the game's own
 * sounds. Damaged files are made by garbling a header or cutting a real sound in half.
 */
#include "support/TestDirectory.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using engine::AudioClip;

namespace {

std::filesystem::path Sounds() {
    return std::filesystem::path(FRAGMORA_SOURCE_DIR) / "assets" / "sounds";
}

// Writes the lowest byte first: 44100 is 0xAC44, so with two bytes it becomes 44 AC.
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A 16-bit PCM WAV file of `frames` frames.
std::string Wav(int channels, int rate, int frames) {
    std::uint32_t data = static_cast<std::uint32_t>(frames * channels * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: the header has 44 bytes, so 36 of them
    // count, plus the samples.
    PutLittleEndian(out, 36 + data, 4);
    out += "WAVEfmt ";
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, static_cast<std::uint32_t>(channels), 2);
    PutLittleEndian(out, static_cast<std::uint32_t>(rate), 4);
    // Bytes per second and, on the next line, bytes per frame must agree with the rate and
    // channels. For stereo at 48000 they are 192000 and 4.
    PutLittleEndian(out, static_cast<std::uint32_t>(rate * channels * 2), 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(channels * 2), 2);
    PutLittleEndian(out, 16, 2);
    out += "data";
    PutLittleEndian(out, data, 4);
    for (int i = 0; i < frames * channels; ++i)
        PutLittleEndian(out, static_cast<std::uint32_t>(i * 37 % 2000), 2);
    return out;
}

std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    auto file = TestDirectory("audio-clip") / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

// An empty result means the file was loaded, and the searches for a reason then fail.
std::string LoadError(const std::filesystem::path& file) {
    try {
        AudioClip::Load(file);
    } catch (const engine::AudioError& error) {
        return error.what();
    }
    return "";
}

} // namespace

TEST(AudioClipTest, WavFilesDecodeWithTheirFormat) {
    struct Case {
        int Channels, Rate, Frames;
    };
    for (Case c : {Case{1, 22050, 2205}, Case{2, 48000, 960}}) {
        // Both cases write the same file name, so the second clip must come from the new contents.
        auto clip = AudioClip::Load(Write("tone.wav", Wav(c.Channels, c.Rate, c.Frames)));
        EXPECT_EQ(clip->Channels(), c.Channels);
        EXPECT_EQ(clip->Frequency(), c.Rate);
        EXPECT_EQ(clip->Samples(), c.Frames);
        EXPECT_FLOAT_EQ(clip->Length(), static_cast<float>(c.Frames) / c.Rate);
        EXPECT_NE(clip->BufferName(), 0u);
        EXPECT_EQ(clip->Name(), "tone.wav");
    }
}

TEST(AudioClipTest, OurOggVorbisSoundsDecode) {
    auto click = AudioClip::Load(Sounds() / "pick_up.ogg");
    EXPECT_EQ(click->Channels(), 1);
    EXPECT_EQ(click->Frequency(), 44100);
    EXPECT_NEAR(click->Length(), 0.07f, 0.005f);
    auto music = AudioClip::Load(Sounds() / "music_loop.ogg");
    EXPECT_EQ(music->Frequency(), 22050);
    EXPECT_NEAR(music->Length(), 16.0f, 0.01f);
}

TEST(AudioClipTest, ABadFileIsRefusedWithItsNameAndWhy) {
    // The text holds a zero byte after "OggS", so the string below is built with an explicit
    // length; the 1 taken off is the terminating zero.
    const char kGarbledOgg[] = "OggS\0\2garbage, garbage, garbage";
    struct Case {
        std::string Name, Bytes, Why;
    };
    const Case cases[] = {
        {"text.wav", "not a sound at all", "cannot be read as a sound"},
        {"empty.wav", Wav(1, 44100, 0), "holds no samples"},
        {"surround.wav", Wav(6, 44100, 100), "has 6 channels"},
        // (A truncated Ogg Vorbis file is refused too, but libsndfile 1.2.0 leaks its Vorbis header
        // then, which the leak checker would report.)
        {"garbled.ogg", std::string(kGarbledOgg, sizeof kGarbledOgg - 1), "cannot be read as a sound"},
    };
    for (const Case& c : cases) {
        // The expected reason differs by stage: some files cannot be opened as sound, others open
        // but have no samples or too many channels.
        auto file = Write(c.Name, c.Bytes);
        std::string error = LoadError(file);
        EXPECT_NE(error.find(file.string()), std::string::npos) << c.Name << ": " << error;
        EXPECT_NE(error.find(c.Why), std::string::npos) << c.Name << ": " << error;
    }
    std::string missing = LoadError(TestDirectory("audio-clip") / "missing.ogg");
    EXPECT_NE(missing.find("missing.ogg: cannot be read as a sound"), std::string::npos) << missing;
}

// A cut-off download or copy: the decoder cannot find the stream's end and gives no length.
TEST(AudioClipTest, ATruncatedOggFileIsReportedAsDamaged) {
    std::ifstream in(std::string(FRAGMORA_SOURCE_DIR) + "/assets/sounds/win.ogg", std::ios::binary);
    std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // If the sound could not be read, the cut file would be empty and would test something else.
    ASSERT_GT(whole.size(), 2000u);
    auto file = Write("truncated.ogg", whole.substr(0, whole.size() / 2));
    std::string error = LoadError(file);
    EXPECT_NE(error.find("truncated.ogg: cannot be decoded"), std::string::npos) << error;
    // A length the decoder cannot give must not be mistaken for one above the limit.
    EXPECT_EQ(error.find("too long"), std::string::npos) << error;
}

TEST(AudioClipTest, MadeFromSamples) {
    // Samples of both channels are interleaved, so 882 values are 441 frames, which last 0.01 s at
    // 44100.
    std::vector<std::int16_t> stereo(2 * 441, 1000);
    auto clip = AudioClip::Create("made", stereo, 2, 44100);
    EXPECT_EQ(clip->Samples(), 441);
    EXPECT_FLOAT_EQ(clip->Length(), 0.01f);
    // Three values cannot be split into stereo frames.
    std::vector<std::int16_t> odd(3, 0);
    EXPECT_THROW(AudioClip::Create("odd", odd, 2, 44100), engine::AudioError);
    EXPECT_THROW(AudioClip::Create("none", {}, 1, 44100), engine::AudioError);
}
