/*
 * Answers each question about the player's display choices by reading the preference store anew,
 * so a setter's change shows in the next getter with no cached copy to refresh. Palette and text
 * scale are derived from the stored switches, while motion has a third state, not chosen, that
 * falls back to the system.
 */
#include "core/AccessibilityOptions.h"

#include "engine/Preferences.h"
#include "engine/platform/MotionPreference.h"

namespace {

// A missing key reads as 0 and so as off; a stored 2 is off as well.
bool Switch(const char* key) {
    return engine::Preferences::GetInt(key, 0) == 1;
}

void SetSwitch(const char* key, bool on) {
    engine::Preferences::SetInt(key, on ? 1 : 0);
    engine::Preferences::Save();
}

} // namespace

const AccessibilityOptions::Palette& AccessibilityOptions::StandardPalette() {
    static const Palette palette{{1, 0.9f, 0.45f, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
    return palette;
}

// Sky blue (#56B4E9) for the glow, orange (#E69F00) for selection, drawn as a band that is brighter
// than the picture's edge around it.
const AccessibilityOptions::Palette& AccessibilityOptions::ColourBlindSafePalette() {
    static const Palette palette{
        {0.337f, 0.706f, 0.914f, 1}, {0.902f, 0.624f, 0, 1}, {0.902f, 0.624f, 0, 1}, 0.07f};
    return palette;
}

const AccessibilityOptions::Palette& AccessibilityOptions::CurrentPalette() {
    return ColourBlindPalette() ? ColourBlindSafePalette() : StandardPalette();
}

bool AccessibilityOptions::ColourBlindPalette() {
    return Switch(kColourBlindPaletteKey);
}

void AccessibilityOptions::SetColourBlindPalette(bool on) {
    SetSwitch(kColourBlindPaletteKey, on);
}

bool AccessibilityOptions::LargerText() {
    return Switch(kLargerTextKey);
}

void AccessibilityOptions::SetLargerText(bool on) {
    SetSwitch(kLargerTextKey, on);
}

float AccessibilityOptions::TextScale() {
    return LargerText() ? kLargerTextScale : 1;
}

// The default of -1 lets a missing key be told from a stored 0, which is a real choice.
bool AccessibilityOptions::ReducedMotionChosen() {
    const int chosen = engine::Preferences::GetInt(kReducedMotionKey, -1);
    return chosen == 0 || chosen == 1;
}

bool AccessibilityOptions::ReducedMotion() {
    if (ReducedMotionChosen())
        return engine::Preferences::GetInt(kReducedMotionKey, 0) == 1;
    return engine::MotionPreference::SystemPrefersReducedMotion();
}

// Storing off is a choice too: from then on the system's setting is no longer asked.
void AccessibilityOptions::SetReducedMotion(bool on) {
    SetSwitch(kReducedMotionKey, on);
}
