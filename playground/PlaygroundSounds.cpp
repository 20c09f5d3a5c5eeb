/*
 * Maps moments of play to sounds: a call picks a sound and a pitch and passes them to the
 * registered audio through one shared lookup, which yields null while no audio is registered or it
 * has no sound settings. StopDragging skips the settings check, so a drag sound is stopped
 * whenever audio is registered.
 */
#include "playground/PlaygroundSounds.h"

#include "engine/ListenerSlot.h"
#include "engine/Random.h"
#include "playground/PlaygroundAudio.h"

namespace {

using Sound = PlaygroundAudio::Sound;

// The audio when it has settings to play from.
PlaygroundAudio* Audio() {
    PlaygroundAudio* audio = engine::ListenerSlot<PlaygroundAudio>::Get();
    return audio && audio->HasSoundSettings() ? audio : nullptr;
}

void Play(Sound sound, float pitch) {
    if (PlaygroundAudio* audio = Audio())
        audio->PlayPlaygroundSound(sound, pitch);
}

} // namespace

void PlaygroundSounds::PickUp() {
    Play(Sound::DragStart, engine::Random::Range(0.9f, 1.1f));
}

void PlaygroundSounds::CellCovered(bool onBoard, bool onLights, float& suppressTime) {
    PlaygroundAudio* audio = Audio();
    if (suppressTime > 0 || !(onBoard || onLights) || !audio)
        return;
    // The board's sound wins when both flags are set. The wait is renewed only here, after a sound
    // was requested; counting it down is left to the caller.
    Play(onBoard ? Sound::DragOnBoard : Sound::DragOutsideBoard, engine::Random::Range(0.95f, 1.05f));
    suppressTime = audio->NextDragSoundInterval();
}

void PlaygroundSounds::PlacedOnBoard() {
    Play(Sound::PlacedOnBoard, engine::Random::Range(0.9f, 1.1f));
}

void PlaygroundSounds::PlacedOutsideBoard() {
    Play(Sound::PlacedOutsideBoard, 1);
}

void PlaygroundSounds::WrongPlacement() {
    Play(Sound::WrongPlacement, 1);
}

void PlaygroundSounds::GameWon() {
    Play(Sound::GameWon, 1);
}

void PlaygroundSounds::StopDragging() {
    if (PlaygroundAudio* audio = engine::ListenerSlot<PlaygroundAudio>::Get())
        audio->StopDraggingSound();
}
