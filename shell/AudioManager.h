#pragma once

#include "engine/PersistentSingleton.h"
#include "engine/Ref.h"
#include "engine/audio/AudioSource.h"
#include "playground/PlaygroundAudio.h"
#include "shell/AudioSettings.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {
class AudioClip;
}

// Plays the music and the game's sound effects and keeps the music, sound and vibration switches in
// the preference store. The first audio source of its object plays the music; the others are the
// pool for effects. The first manager survives scene loads; a later one removes itself.
class AudioManager : public engine::PersistentSingleton<AudioManager>, public PlaygroundAudio {
public:
    static constexpr const char* PrefsMusicKey = "IsMusicEnabled";
    static constexpr const char* PrefsSoundKey = "IsSoundEnabled";
    static constexpr const char* PrefsVibeKey = "IsVibeEnabled";

    // What the playground asked for: a single clip, a set, or stopping the dragging sound.
    struct SoundRequest {
        enum class Kind { Clip, Set, StopDragging };
        Kind Type = Kind::Clip;
        const AudioClipWithVolume* Clip = nullptr;
        const AudioClipsWithVolume* Set = nullptr;
        float Pitch = 1;
    };

    std::shared_ptr<AudioSettings> Settings = std::make_shared<AudioSettings>();
    // Further settings; nothing reads them.
    std::vector<std::shared_ptr<AudioSettings>> AlternateSettings;
    // Sees every request, also those that play nothing (sound off, no clip).
    std::function<void(const SoundRequest&)> SoundRequested;

    bool IsMusicEnabled() const { return m_MusicEnabled; }
    // On starts the music, off stops it; stored at once.
    void SetIsMusicEnabled(bool enabled);
    bool IsSoundEnabled() const { return m_SoundEnabled; }
    // Sounds already playing go on.
    void SetIsSoundEnabled(bool enabled);
    bool IsVibeEnabled() const { return m_VibeEnabled; }
    void SetIsVibeEnabled(bool enabled);

    // Plays the set's next clip; the set advances also when sound is off.
    void PlaySound(const AudioClipsWithVolume& sound, float pitch);
    void PlaySound(const AudioClipWithVolume& sound, float pitch);
    void StopDraggingSound() override;
    // The playground's sounds, from the settings.
    bool HasSoundSettings() const override { return Settings != nullptr; }
    void PlayPlaygroundSound(Sound sound, float pitch) override;
    float NextDragSoundInterval() const override { return Settings->NextDragSoundInterval; }
    // Plays the clip on the music source whatever the music switch says.
    void PlayMusic(const std::shared_ptr<engine::AudioClip>& clip);
    void StopMusic();
    // Mutes the music and the pool, not the dragging source.
    void MuteAllAudio();
    void UnmuteAllAudio();

    // The source stopped when a drag ends (set by the scene).
    void SetDraggingSource(engine::AudioSource* source) { m_DraggingSource = source; }
    engine::AudioSource* MusicSource() const { return m_MusicSource.Get(); }
    const std::vector<engine::Ref<engine::AudioSource>>& SoundSources() const { return m_SoundSources; }

protected:
    void Awake() override;

private:
    // Null when the clip started, else why not (" (sound off)", " (no clip)", " (no source)").
    const char* PlaySoundInternal(const std::shared_ptr<engine::AudioClip>& clip, float pitch, float volume);
    engine::AudioSource* GetFreeSource() const;
    void SetMuteAll(bool mute);
    void Report(const SoundRequest& request) const;
    // One log line per request, "Audio: <sound> clip <i> pitch <p>" and why it did not play, if so;
    // built without allocating.
    void LogPlay(const void* sound, int clipIndex, float pitch, const char* notPlayed) const;
    const char* NameOf(const void* sound) const;

    engine::Ref<engine::AudioSource> m_MusicSource;
    std::vector<engine::Ref<engine::AudioSource>> m_SoundSources;
    engine::Ref<engine::AudioSource> m_DraggingSource;
    bool m_MusicEnabled = true;
    bool m_SoundEnabled = true;
    bool m_VibeEnabled = true;
    // The index of the clip each set (by the identity of its clip array) played last. A few sets
    // only: a vector reserved at wake-up keeps playing free of allocations.
    std::vector<std::pair<const void*, int>> m_AudioArrayToIndex;
};
