#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class SceneObject;
}

// The options panel of the main scene: shows and flips the sound switch, and blocks gameplay input
// while the panel is open.
class OptionsController : public engine::Behaviour<OptionsController> {
public:
    engine::Ref<engine::SceneObject> OptionsPanelRoot;
    // Shown while sound is on.
    engine::Ref<engine::SceneObject> ButtonAudioOn;
    // Shown while sound is off.
    engine::Ref<engine::SceneObject> ButtonAudioOff;

    static OptionsController* ActiveInstance() { return s_ActiveInstance.Get(); }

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
    static inline engine::Ref<OptionsController> s_ActiveInstance;
};
