#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Decoded sound held in one OpenAL buffer, filled once when the clip is made. Shared by the sources
// that play it; the buffer goes with the last owner.
class AudioClip {
public:
    // The longest clip accepted, in sample frames (ten minutes at 48 kHz).
    static constexpr std::int64_t kMaxFrames = 48000LL * 600;

    // Decodes a WAV or Ogg Vorbis file (mono or stereo). Throws AudioError naming the file when it
    // cannot be opened or decoded.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file);

    // A file's sound decoded into 16-bit samples but not yet on the device. Decoding needs no device
    // and may run on any thread, several files at once; Load is Decode and then FromDecoded.
    struct Decoded {
        std::string Name;
        int Channels = 0;
        int Frequency = 0;
        std::int64_t Frames = 0;
        std::vector<std::int16_t> Samples;
    };
    static Decoded Decode(const std::filesystem::path& file);
    static std::shared_ptr<AudioClip> FromDecoded(const Decoded& sound);
    // A clip of 16-bit samples, interleaved when stereo.
    static std::shared_ptr<AudioClip> Create(std::string name, std::span<const std::int16_t> samples,
                                             int channels, int frequency);

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();

    const std::string& Name() const { return m_Name; }
    int Channels() const { return m_Channels; }
    // Sample frames per second.
    int Frequency() const { return m_Frequency; }
    // Length in sample frames.
    std::int64_t Samples() const { return m_Samples; }
    // Length in seconds.
    float Length() const { return static_cast<float>(static_cast<double>(m_Samples) / m_Frequency); }

    // The OpenAL buffer, 0 when the device it was made on has closed since.
    unsigned BufferName() const;

private:
    AudioClip(std::string name, int channels, int frequency, std::int64_t samples);
    void Upload(std::span<const std::int16_t> samples);

    std::string m_Name;
    int m_Channels;
    int m_Frequency;
    std::int64_t m_Samples;
    unsigned m_Buffer = 0;
    std::uint64_t m_Generation = 0;
};

} // namespace engine
