/*
 * Opens and closes the options panel and keeps its labels and sound buttons in step with settings
 * that live elsewhere. No setting is cached here: the toggles flip a value in AudioManager or
 * AccessibilityOptions, and the status methods read it back at Start and on each Update. Opening
 * takes an input block under one reason, and both ways out, hiding and going to the gallery,
 * release that same reason.
 */
#include "shell/OptionsController.h"

#include "core/AccessibilityOptions.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Translations.h"
#include "engine/ui/Text.h"
#include "playground/InputManager.h"
#include "playground/KeyboardPlay.h"
#include "shell/AudioManager.h"
#include "shell/GalleryController.h"

namespace {

constexpr const char* kBlockReason = "options";

// Runs on each Update, so SetActive is called only when the state differs.
void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* target = object.Get(); target && target->ActiveSelf() != shown)
        target->SetActive(shown);
}

void ShowState(const engine::Ref<engine::Text>& label, bool on) {
    if (engine::Text* text = label.Get()) {
        // The comparison uses the translated word, so the label is rewritten only when the state
        // or its translation has changed.
        std::string state = on ? engine::Tr("On") : engine::Tr("Off");
        if (text->GetText() != state)
            text->SetText(std::move(state));
    }
}

} // namespace

void OptionsController::Start() {
    UpdateSoundStatus();
    UpdateAccessibilityStatus();
    if (AccessibilityOptions::ReducedMotion())
        engine::Log::Info(
            std::string("Reduced motion: the animations are fades, as ") +
            (AccessibilityOptions::ReducedMotionChosen() ? "the player chose" : "the system asks"));
}

void OptionsController::OnAudioToggle() {
    // The buttons are not touched here; the next Update swaps them through UpdateSoundStatus.
    if (AudioManager* audio = AudioManager::Instance())
        audio->SetIsSoundEnabled(!audio->IsSoundEnabled());
}

void OptionsController::ShowOptions() {
    Show(OptionsPanelRoot, true);
    if (InputManager* input = InputManager::ActiveInstance())
        input->StartBlockingInput(kBlockReason);
    if (KeyboardPlay* keys = KeyboardPlay::ActiveInstance(); keys && OptionsPanelRoot)
        keys->FocusFirstControlIn(*OptionsPanelRoot);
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

void OptionsController::OnColourBlindPaletteToggle() {
    AccessibilityOptions::SetColourBlindPalette(!AccessibilityOptions::ColourBlindPalette());
    UpdateAccessibilityStatus();
}

void OptionsController::OnLargerTextToggle() {
    AccessibilityOptions::SetLargerText(!AccessibilityOptions::LargerText());
    UpdateAccessibilityStatus();
}

void OptionsController::OnReducedMotionToggle() {
    // Flips the value in effect, which may be the system's: if the system asks for reduced motion
    // and the player has chosen nothing yet, the first tap stores false.
    AccessibilityOptions::SetReducedMotion(!AccessibilityOptions::ReducedMotion());
    UpdateAccessibilityStatus();
}

void OptionsController::UpdateAccessibilityStatus() {
    ShowState(PaletteState, AccessibilityOptions::ColourBlindPalette());
    ShowState(LargerTextState, AccessibilityOptions::LargerText());
    ShowState(ReducedMotionState, AccessibilityOptions::ReducedMotion());
}

void OptionsController::ShowGallery() {
    Show(OptionsPanelRoot, false);
    if (GalleryController* gallery = GalleryController::ActiveInstance())
        gallery->ShowGallery();
    // Released last, after the gallery has opened; from here the board stays blocked by the
    // gallery's doing, not by this reason.
    if (InputManager* input = InputManager::ActiveInstance())
        input->StopBlockingInput(kBlockReason);
}
