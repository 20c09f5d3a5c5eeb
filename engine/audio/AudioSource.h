#pragma once

#include "engine/Component.h"

#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

// Plays a clip: pitch, volume, mute and loop apply at once, also while playing. 2D: no position,
// no attenuation. A disabled source stops; a copy gets its own voice and starts stopped.
class AudioSource : public Behaviour<AudioSource> {
public:
    // The loudest volume; above 1 amplifies.
    static constexpr float kMaxVolume = 2.0f;

    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return m_Clip; }
    // A different clip stops the source.
    void SetClip(const std::shared_ptr<AudioClip>& clip);
    float Pitch() const { return m_Pitch; }
    // Playback speed factor; values below 0 count as 0.
    void SetPitch(float pitch);
    float Volume() const { return m_Volume; }
    // Clamped to 0 … kMaxVolume.
    void SetVolume(float volume);
    bool Mute() const { return m_Mute; }
    void SetMute(bool mute);
    bool Loop() const { return m_Loop; }
    void SetLoop(bool loop);

    // Starts the clip from its beginning (again, when it is playing). Nothing without a clip or while
    // the source is not live.
    void Play();
    void Stop();
    // True from Play until the clip has run out in real time (never, when looping) or Stop.
    bool IsPlaying() const;
    // Seconds into the clip.
    float PlaybackPosition() const;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    // The AL source, made on first need; 0 when no device could be opened.
    unsigned Voice();
    bool HasVoice() const;
    void ApplyGain();
    void ApplyAll();
    void DeleteVoice();

    std::shared_ptr<AudioClip> m_Clip;
    float m_Pitch = 1;
    float m_Volume = 1;
    bool m_Mute = false;
    bool m_Loop = false;
    unsigned m_Voice = 0;
    std::uint64_t m_Generation = 0;
};

} // namespace engine
