#pragma once

#include "engine/Ref.h"
#include "engine/SceneSingleton.h"

namespace engine {
class SceneObject;
}

// The options panel of the main scene: shows and flips the sound switch, and blocks gameplay input
// while the panel is open.
class OptionsController : public engine::SceneSingleton<OptionsController> {
public:
    engine::Ref<engine::SceneObject> OptionsPanelRoot;
    // Shown while sound is on.
    engine::Ref<engine::SceneObject> ButtonAudioOn;
    // Shown while sound is off.
    engine::Ref<engine::SceneObject> ButtonAudioOff;

    // Flips the sound switch; the music switch stays as it is.
    void OnAudioToggle();
    void ShowOptions();
    void HideOptions();
    // Shows exactly the one button that matches the sound switch.
    void UpdateSoundStatus();

protected:
    void Awake() override { s_ActiveInstance = this; }
    void Start() override { UpdateSoundStatus(); }
    void Update() override { UpdateSoundStatus(); }

private:
};
