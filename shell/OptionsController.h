#pragma once

#include "engine/Ref.h"
#include "engine/SceneSingleton.h"

namespace engine {
class SceneObject;
class Text;
} // namespace engine

// The options panel of the main scene: shows and flips the sound switch, and blocks gameplay input
// while the panel is open.
class OptionsController : public engine::SceneSingleton<OptionsController> {
public:
    engine::Ref<engine::SceneObject> OptionsPanelRoot;
    // Shown while sound is on.
    engine::Ref<engine::SceneObject> ButtonAudioOn;
    // Shown while sound is off.
    engine::Ref<engine::SceneObject> ButtonAudioOff;
    // The states of the settings for the eyes and the hands, "On" or "Off".
    engine::Ref<engine::Text> PaletteState;
    engine::Ref<engine::Text> LargerTextState;
    engine::Ref<engine::Text> ReducedMotionState;

    // Flips the sound switch; the music switch stays as it is.
    void OnAudioToggle();
    void ShowOptions();
    void HideOptions();
    // Shows exactly the one button that matches the sound switch.
    void UpdateSoundStatus();
    void OnColourBlindPaletteToggle();
    void OnLargerTextToggle();
    // From then on the player's choice counts, not the system's.
    void OnReducedMotionToggle();
    // Writes the three settings' states into their labels.
    void UpdateAccessibilityStatus();
    // Leaves the options for the gallery of solved pictures; the board stays blocked.
    void ShowGallery();

protected:
    void Awake() override { s_ActiveInstance = this; }
    void Start() override;
    void Update() override {
        UpdateSoundStatus();
        UpdateAccessibilityStatus();
    }

private:
};
