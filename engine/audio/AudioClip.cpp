/*
 * Turns sound files or raw 16-bit samples into clips held in OpenAL buffers. Decode checks and
 * reads a file without touching the device; FromDecoded and Create build the clip and pass its
 * samples to Upload, which opens a device if none is open. Each clip remembers the device
 * generation its buffer was made on, and the buffer counts only while that generation is current.
 */
#include "engine/audio/AudioClip.h"

#include "engine/BoundedFile.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioError.h"

#include <AL/al.h>
#include <sndfile.h>

#include <unistd.h>
#include <vector>

namespace engine {

namespace {

// Closes the decoder and then the file on every way out of Load.
struct SoundFile {
    int Fd = -1;
    SNDFILE* Handle = nullptr;
    SF_INFO Info{};
    ~SoundFile() {
        if (Handle)
            sf_close(Handle);
        if (Fd >= 0)
            close(Fd);
    }
};

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& problem) {
    throw AudioError(file.string() + ": " + problem);
}

} // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::int64_t samples)
    : m_Name(std::move(name)), m_Channels(channels), m_Frequency(frequency), m_Samples(samples) {}

// Closing a device ends its buffers, and a later device may hand out the same number again, so a
// buffer from another generation must not be deleted here.
AudioClip::~AudioClip() {
    if (m_Buffer && m_Generation == AudioDevice::Generation())
        alDeleteBuffers(1, &m_Buffer);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file) {
    return FromDecoded(Decode(file));
}

std::shared_ptr<AudioClip> AudioClip::FromDecoded(const Decoded& sound) {
    std::shared_ptr<AudioClip> clip(new AudioClip(sound.Name, sound.Channels, sound.Frequency, sound.Frames));
    clip->Upload(sound.Samples);
    return clip;
}

AudioClip::Decoded AudioClip::Decode(const std::filesystem::path& file) {
    std::string error;
    SoundFile sound;
    sound.Fd = BoundedFile::Open(file, BoundedFile::kSoundLimit, &error);
    if (sound.Fd < 0)
        Fail(file, "cannot be read as a sound: " + error);
    // The descriptor stays ours: the decoder does not close it, on success or failure.
    sound.Handle = sf_open_fd(sound.Fd, SFM_READ, &sound.Info, SF_FALSE);
    if (!sound.Handle)
        Fail(file, std::string("cannot be read as a sound: ") + sf_strerror(nullptr));
    const SF_INFO& info = sound.Info;
    if (info.channels != 1 && info.channels != 2)
        Fail(file, "has " + std::to_string(info.channels) + " channels; only mono and stereo play");
    if (info.frames <= 0)
        Fail(file, "holds no samples");
    // The decoder's answer when it cannot find the end of the stream.
    if (info.frames == SF_COUNT_MAX)
        Fail(file, "cannot be decoded: its length is unknown, the file is truncated or damaged");
    if (info.frames > kMaxFrames)
        Fail(file, "is too long: " + std::to_string(info.frames) + " frames, at most " +
                       std::to_string(kMaxFrames));
    if (info.samplerate < 1000 || info.samplerate > 192000)
        Fail(file, "has an unusable sample rate of " + std::to_string(info.samplerate) + " Hz");
    // Float sources (Vorbis among them) are scaled to the 16-bit range instead of clipped.
    sf_command(sound.Handle, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    Decoded decoded{file.filename().string(), info.channels, info.samplerate, info.frames, {}};
    decoded.Samples.resize(static_cast<size_t>(info.frames) * info.channels);
    // The call counts in frames, not samples: a stereo file of 100 frames fills 200 shorts. Fewer
    // frames than announced is treated as damage, not as a shorter clip.
    sf_count_t read = sf_readf_short(sound.Handle, decoded.Samples.data(), info.frames);
    if (read != info.frames)
        Fail(file, std::string("cannot be decoded: ") + sf_strerror(sound.Handle));
    return decoded;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::span<const std::int16_t> samples,
                                             int channels, int frequency) {
    if (channels != 1 && channels != 2)
        throw AudioError(name + ": has " + std::to_string(channels) + " channels; only mono and stereo play");
    // The channel check above must come first, as this line divides by channels. Seven stereo
    // samples leave a remainder of 1 and are refused; eight make 4 frames.
    if (samples.empty() || samples.size() % channels != 0 || frequency <= 0)
        throw AudioError(name + ": needs whole frames of samples and a positive frequency");
    std::int64_t frames = static_cast<std::int64_t>(samples.size()) / channels;
    if (frames > kMaxFrames)
        throw AudioError(name + ": is too long: " + std::to_string(frames) + " frames");
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), channels, frequency, frames));
    clip->Upload(samples);
    return clip;
}

void AudioClip::Upload(std::span<const std::int16_t> samples) {
    if (!AudioDevice::EnsureOpen())
        throw AudioError(m_Name + ": no audio device to hold the clip");
    // Discards an error left by earlier calls, so that the check below reports only this upload.
    alGetError();
    alGenBuffers(1, &m_Buffer);
    ALenum format = m_Channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    // The frame limit keeps the byte count within ALsizei: 28,800,000 stereo frames of 2-byte
    // samples are 115,200,000 bytes.
    alBufferData(m_Buffer, format, samples.data(), static_cast<ALsizei>(samples.size_bytes()), m_Frequency);
    if (ALenum error = alGetError(); error != AL_NO_ERROR) {
        if (m_Buffer)
            alDeleteBuffers(1, &m_Buffer);
        // With the name back at 0, the destructor, which runs as the exception leaves the factory,
        // does not delete the buffer again.
        m_Buffer = 0;
        throw AudioError(m_Name + ": the audio device refused the clip (OpenAL error " +
                         std::to_string(error) + ")");
    }
    m_Generation = AudioDevice::Generation();
}

unsigned AudioClip::BufferName() const {
    return m_Generation == AudioDevice::Generation() ? m_Buffer : 0;
}

} // namespace engine
