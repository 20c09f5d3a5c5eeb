/*
 * Settings live in plain fields and are pushed to an OpenAL source, so the setters work with or
 * without a voice, and a voice made later picks up the stored values. Voice makes that source on
 * demand, from Awake or Play, and ApplyAll copies the fields into it. Setters, Stop and the
 * playback queries ask HasVoice first, which compares the stored device generation with the
 * current one, so a voice from a replaced device counts as absent.
 */
#include "engine/audio/AudioSource.h"

#include "engine/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>

#include <algorithm>

namespace engine {

// The voice and its generation keep their defaults of 0, so two sources never share or delete the
// same AL name.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour<AudioSource>(other), m_Clip(other.m_Clip), m_Pitch(other.m_Pitch), m_Volume(other.m_Volume),
      m_Mute(other.m_Mute), m_Loop(other.m_Loop) {}

AudioSource::~AudioSource() {
    DeleteVoice();
}

void AudioSource::Awake() {
    // The voice is made here so that the first Play of a game allocates nothing.
    Voice();
}

void AudioSource::OnDisable() {
    Stop();
}

bool AudioSource::HasVoice() const {
    return m_Voice != 0 && m_Generation == AudioDevice::Generation();
}

unsigned AudioSource::Voice() {
    if (HasVoice())
        return m_Voice;
    // A name from an earlier generation is dropped without deleting it: on the new device the same
    // number may belong to another source.
    m_Voice = 0;
    if (!AudioDevice::EnsureOpen())
        return 0;
    // Clears an error left by an earlier AL call, which the check below would otherwise blame on
    // alGenSources.
    alGetError();
    ALuint voice = 0;
    alGenSources(1, &voice);
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("Audio: no voice left for the source on \"" + GetSceneObject().Name() + "\"");
        return 0;
    }
    m_Voice = voice;
    m_Generation = AudioDevice::Generation();
    ApplyAll();
    return m_Voice;
}

void AudioSource::DeleteVoice() {
    if (HasVoice())
        alDeleteSources(1, &m_Voice);
    m_Voice = 0;
}

void AudioSource::ApplyGain() {
    if (HasVoice())
        alSourcef(m_Voice, AL_GAIN, m_Mute ? 0.0f : m_Volume);
}

void AudioSource::ApplyAll() {
    // Relative to the listener, at distance zero and without rolloff, the source sounds the same
    // wherever the listener is.
    alSourcei(m_Voice, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(m_Voice, AL_POSITION, 0, 0, 0);
    alSourcef(m_Voice, AL_ROLLOFF_FACTOR, 0);
    // AL caps a source's gain at 1 by default, which would swallow volumes between 1 and
    // kMaxVolume.
    alSourcef(m_Voice, AL_MAX_GAIN, kMaxVolume);
    alSourcef(m_Voice, AL_PITCH, m_Pitch);
    alSourcei(m_Voice, AL_LOOPING, m_Loop ? AL_TRUE : AL_FALSE);
    alSourcei(m_Voice, AL_BUFFER, m_Clip ? static_cast<ALint>(m_Clip->BufferName()) : 0);
    ApplyGain();
}

void AudioSource::SetClip(const std::shared_ptr<AudioClip>& clip) {
    if (clip == m_Clip)
        return;
    m_Clip = clip;
    if (!HasVoice())
        return;
    // A playing source cannot change its buffer.
    alSourceStop(m_Voice);
    alSourcei(m_Voice, AL_BUFFER, m_Clip ? static_cast<ALint>(m_Clip->BufferName()) : 0);
}

void AudioSource::SetPitch(float pitch) {
    m_Pitch = std::max(pitch, 0.0f);
    if (HasVoice())
        alSourcef(m_Voice, AL_PITCH, m_Pitch);
}

void AudioSource::SetVolume(float volume) {
    m_Volume = std::clamp(volume, 0.0f, kMaxVolume);
    ApplyGain();
}

void AudioSource::SetMute(bool mute) {
    m_Mute = mute;
    ApplyGain();
}

void AudioSource::SetLoop(bool loop) {
    m_Loop = loop;
    if (HasVoice())
        alSourcei(m_Voice, AL_LOOPING, m_Loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::Play() {
    if (!m_Clip || !m_Clip->BufferName() || !IsActiveAndEnabled())
        return;
    if (unsigned voice = Voice())
        alSourcePlay(voice);
}

void AudioSource::Stop() {
    if (HasVoice())
        alSourceStop(m_Voice);
}

bool AudioSource::IsPlaying() const {
    if (!HasVoice())
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(m_Voice, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float AudioSource::PlaybackPosition() const {
    if (!HasVoice())
        return 0;
    ALfloat seconds = 0;
    alGetSourcef(m_Voice, AL_SEC_OFFSET, &seconds);
    return seconds;
}

} // namespace engine
