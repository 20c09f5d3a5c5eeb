#include "shell/OptionsController.h"

#include "engine/SceneObject.h"
#include "playground/InputManager.h"
#include "shell/AudioManager.h"

namespace {

constexpr const char* kBlockReason = "options";

void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* target = object.Get(); target && target->ActiveSelf() != shown)
        target->SetActive(shown);
}

} // namespace

void OptionsController::OnAudioToggle() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->SetIsSoundEnabled(!audio->IsSoundEnabled());
}

void OptionsController::ShowOptions() {
    Show(OptionsPanelRoot, true);
    if (InputManager* input = InputManager::ActiveInstance())
        input->StartBlockingInput(kBlockReason);
}

void OptionsController::HideOptions() {
    Show(OptionsPanelRoot, false);
    if (InputManager* input = InputManager::ActiveInstance())
        input->StopBlockingInput(kBlockReason);
}

void OptionsController::UpdateSoundStatus() {
    AudioManager* audio = AudioManager::Instance();
    // Without a manager the switch reads as its default, on.
    bool soundOn = !audio || audio->IsSoundEnabled();
    Show(ButtonAudioOn, soundOn);
    Show(ButtonAudioOff, !soundOn);
}
