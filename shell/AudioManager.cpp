/*
 * Plays music and sound effects through the audio sources of one scene object. Awake sorts the
 * sources into music and pool and reads the stored switches, which the setters later change and
 * store again. A playground sound goes from PlayPlaygroundSound to a PlaySound overload, which
 * reports the request, lets PlaySoundInternal find a source and start the clip, and logs the
 * outcome. Reporting and logging happen whether or not anything is heard.
 */
#include "shell/AudioManager.h"

#include "engine/ListenerSlot.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Vibration.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace {

// Sets per settings asset, with room to spare.
constexpr size_t kReservedSets = 16;
// Felt, not heard: a tap's worth.
constexpr int kPlacedOnBoardPulseMs = 25;

// A switch never stored reads as 1, so it is on; a stored number other than 1 means off.
bool ReadSwitch(const char* key) {
    return engine::Preferences::GetInt(key, 1) == 1;
}

void StoreSwitch(const char* key, bool on) {
    engine::Preferences::SetInt(key, on ? 1 : 0);
}

// Appends text to a fixed buffer, cutting what does not fit.
class LineBuilder {
public:
    void Add(const char* text) {
        size_t length = std::min(std::strlen(text), static_cast<size_t>(m_End - m_Next));
        std::memcpy(m_Next, text, length);
        m_Next += length;
    }
    void Add(int value) { m_Next = std::to_chars(m_Next, m_End, value).ptr; }
    void Add(float value) { m_Next = engine::NumberText::WriteFixed(m_Next, m_End, value, 2); }
    std::string_view Text() const { return {m_Buffer, static_cast<size_t>(m_Next - m_Buffer)}; }

private:
    // Pitch digits aside, the longest line takes 60 characters: 7 for "Audio: ", 18 for the
    // longest name, 6 and up to 10 for the clip, 7 for " pitch " and 12 for the reason.
    char m_Buffer[128];
    // Both pointers point into this object's own buffer, so a builder must be used where it was
    // made and not copied.
    char* m_Next = m_Buffer;
    char* const m_End = m_Buffer + sizeof m_Buffer;
};

} // namespace

// Needs Settings to be set, which HasSoundSettings tells. The type of each settings field picks
// the PlaySound overload.
void AudioManager::PlayPlaygroundSound(Sound sound, float pitch) {
    const AudioSettings& settings = *Settings;
    switch (sound) {
    case Sound::DragStart:
        return PlaySound(settings.DragStart, pitch);
    case Sound::DragOnBoard:
        return PlaySound(settings.DragOnBoard, pitch);
    case Sound::DragOutsideBoard:
        return PlaySound(settings.DragOutsideBoard, pitch);
    case Sound::PlacedOnBoard:
        // A phone also buzzes at a fragment put onto the board; the sound switch silences both.
        if (m_SoundEnabled && m_VibeEnabled)
            engine::Vibration::Pulse(kPlacedOnBoardPulseMs);
        return PlaySound(settings.PlacedOnBoard, pitch);
    case Sound::PlacedOutsideBoard:
        return PlaySound(settings.PlacedOutsideBoard, pitch);
    case Sound::WrongPlacement:
        return PlaySound(settings.WrongPlacement, pitch);
    case Sound::GameWon:
        return PlaySound(settings.GameWon, pitch);
    }
}

void AudioManager::Awake() {
    if (!ClaimInstance())
        return;
    // Done only after the claim, so a later manager does not take over the playground's audio.
    engine::ListenerSlot<PlaygroundAudio>::Set(*this);

    std::vector<engine::AudioSource*> sources = GetSceneObject().GetComponents<engine::AudioSource>();
    if (sources.size() < 2)
        engine::Log::Error("Audio: the audio manager on \"" + GetSceneObject().Name() +
                           "\" needs a music source and at least one sound source");
    if (!sources.empty())
        m_MusicSource = sources.front();
    for (size_t i = 1; i < sources.size(); ++i)
        m_SoundSources.emplace_back(sources[i]);
    m_AudioArrayToIndex.reserve(kReservedSets);

    // The clip has to be on the source before Play below starts the music.
    if (Settings && Settings->BackgroundMusic.Clip && m_MusicSource)
        m_MusicSource->SetClip(Settings->BackgroundMusic.Clip);
    m_MusicEnabled = ReadSwitch(PrefsMusicKey);
    m_SoundEnabled = ReadSwitch(PrefsSoundKey);
    m_VibeEnabled = ReadSwitch(PrefsVibeKey);
    if (m_MusicEnabled && m_MusicSource)
        m_MusicSource->Play();
}

void AudioManager::SetIsMusicEnabled(bool enabled) {
    m_MusicEnabled = enabled;
    if (engine::AudioSource* music = m_MusicSource.Get()) {
        if (enabled)
            music->Play();
        else
            music->Stop();
    }
    StoreSwitch(PrefsMusicKey, enabled);
}

void AudioManager::SetIsSoundEnabled(bool enabled) {
    m_SoundEnabled = enabled;
    StoreSwitch(PrefsSoundKey, enabled);
}

void AudioManager::SetIsVibeEnabled(bool enabled) {
    m_VibeEnabled = enabled;
    StoreSwitch(PrefsVibeKey, enabled);
}

void AudioManager::PlaySound(const AudioClipsWithVolume& sound, float pitch) {
    // Reported before any early return, so listeners also hear of sets without clips.
    Report({SoundRequest::Kind::Set, nullptr, &sound, pitch});
    if (sound.Clips.empty()) {
        LogPlay(&sound, -1, pitch, " (no clip)");
        return;
    }
    // A set is known by the address of its clip array: a copy of the set, or one that has moved,
    // starts again at its first clip.
    const void* key = &sound.Clips;
    auto entry = std::find_if(m_AudioArrayToIndex.begin(), m_AudioArrayToIndex.end(),
                              [key](const auto& item) { return item.first == key; });
    int last = entry == m_AudioArrayToIndex.end() ? -1 : entry->second;
    // A new set has last = -1 and starts at 0; with 3 clips, index 2 is followed by (2 + 1) % 3 =
    // 0. The empty set has returned above, as the remainder by 0 is undefined.
    int index = (last + 1) % static_cast<int>(sound.Clips.size());
    const auto& clip = sound.Clips[static_cast<size_t>(index)];
    // The clip is started while the arguments are evaluated, so the log line already carries the
    // result.
    LogPlay(&sound, index, pitch, PlaySoundInternal(clip, pitch, sound.Volume));
    if (entry == m_AudioArrayToIndex.end())
        m_AudioArrayToIndex.emplace_back(key, index);
    else
        entry->second = index;
}

void AudioManager::PlaySound(const AudioClipWithVolume& sound, float pitch) {
    Report({SoundRequest::Kind::Clip, &sound, nullptr, pitch});
    LogPlay(&sound, -1, pitch, PlaySoundInternal(sound.Clip, pitch, sound.Volume));
}

const char* AudioManager::PlaySoundInternal(const std::shared_ptr<engine::AudioClip>& clip, float pitch,
                                            float volume) {
    // Checked first, so with sound off no source is touched and the log names the switch even when
    // the clip is missing too.
    if (!m_SoundEnabled)
        return " (sound off)";
    if (!clip)
        return " (no clip)";
    engine::AudioSource* source = GetFreeSource();
    if (!source)
        return " (no source)";
    source->SetClip(clip);
    source->SetPitch(pitch);
    source->SetVolume(volume);
    source->Play();
    return nullptr;
}

// The pool is searched in component order. The result is null when the pool is empty, or when all
// are busy or gone and the first one is gone.
engine::AudioSource* AudioManager::GetFreeSource() const {
    for (const auto& source : m_SoundSources)
        if (source && !source->IsPlaying())
            return source.Get();
    // Every source is busy: the first one is cut off.
    return m_SoundSources.empty() ? nullptr : m_SoundSources.front().Get();
}

void AudioManager::StopDraggingSound() {
    Report({SoundRequest::Kind::StopDragging, nullptr, nullptr, 1});
    if (engine::AudioSource* source = m_DraggingSource.Get())
        source->Stop();
}

void AudioManager::PlayMusic(const std::shared_ptr<engine::AudioClip>& clip) {
    if (engine::AudioSource* music = m_MusicSource.Get()) {
        music->SetClip(clip);
        music->Play();
    }
}

void AudioManager::StopMusic() {
    if (engine::AudioSource* music = m_MusicSource.Get())
        music->Stop();
}

void AudioManager::MuteAllAudio() {
    SetMuteAll(true);
}

void AudioManager::UnmuteAllAudio() {
    SetMuteAll(false);
}

// Muting leaves the switches and the stored preferences alone, and sources keep playing silently,
// so unmuting brings them back midway.
void AudioManager::SetMuteAll(bool mute) {
    if (engine::AudioSource* music = m_MusicSource.Get())
        music->SetMute(mute);
    for (const auto& source : m_SoundSources)
        if (source)
            source->SetMute(mute);
}

void AudioManager::Report(const SoundRequest& request) const {
    if (SoundRequested)
        SoundRequested(request);
}

// Compares addresses, so only sounds held in the current Settings get their name; one passed in
// from elsewhere is logged as "Sound".
const char* AudioManager::NameOf(const void* sound) const {
    if (const AudioSettings* s = Settings.get()) {
        const std::pair<const void*, const char*> names[] = {
            {&s->GameWon, "GameWon"},
            {&s->BackgroundMusic, "BackgroundMusic"},
            {&s->PlacedOnBoard, "PlacedOnBoard"},
            {&s->PlacedOutsideBoard, "PlacedOutsideBoard"},
            {&s->WrongPlacement, "WrongPlacement"},
            {&s->MenuClick, "MenuClick"},
            {&s->DragStart, "DragStart"},
            {&s->DragOnBoard, "DragOnBoard"},
            {&s->DragOutsideBoard, "DragOutsideBoard"},
        };
        for (const auto& [address, name] : names)
            if (address == sound)
                return name;
    }
    return "Sound";
}

void AudioManager::LogPlay(const void* sound, int clipIndex, float pitch, const char* notPlayed) const {
    LineBuilder line;
    line.Add("Audio: ");
    line.Add(NameOf(sound));
    // An index of -1 stands for a single clip or an empty set and leaves the clip part out.
    if (clipIndex >= 0) {
        line.Add(" clip ");
        line.Add(clipIndex);
    }
    line.Add(" pitch ");
    line.Add(pitch);
    if (notPlayed)
        line.Add(notPlayed);
    engine::Log::Info(line.Text());
}
