#include "playground/PlaygroundSounds.h"

#include "engine/Random.h"
#include "shell/AudioManager.h"

namespace {

// The audio manager when it has settings to play from.
AudioManager* Audio() {
    AudioManager* audio = AudioManager::Instance();
    return audio && audio->Settings ? audio : nullptr;
}

template <typename Sound>
void Play(Sound AudioSettings::*sound, float pitch) {
    if (AudioManager* audio = Audio())
        audio->PlaySound(audio->Settings.get()->*sound, pitch);
}

} // namespace

void PlaygroundSounds::PickUp() {
    Play(&AudioSettings::DragStart, engine::Random::Range(0.9f, 1.1f));
}

void PlaygroundSounds::CellCovered(bool onBoard, bool onLights, float& suppressTime) {
    AudioManager* audio = Audio();
    if (suppressTime > 0 || !(onBoard || onLights) || !audio)
        return;
    Play(onBoard ? &AudioSettings::DragOnBoard : &AudioSettings::DragOutsideBoard,
         engine::Random::Range(0.95f, 1.05f));
    suppressTime = audio->Settings->NextDragSoundInterval;
}

void PlaygroundSounds::PlacedOnBoard() {
    Play(&AudioSettings::PlacedOnBoard, engine::Random::Range(0.9f, 1.1f));
}

void PlaygroundSounds::PlacedOutsideBoard() {
    Play(&AudioSettings::PlacedOutsideBoard, 1);
}

void PlaygroundSounds::WrongPlacement() {
    Play(&AudioSettings::WrongPlacement, 1);
}

void PlaygroundSounds::GameWon() {
    Play(&AudioSettings::GameWon, 1);
}

void PlaygroundSounds::StopDragging() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->StopDraggingSound();
}
