#pragma once

#include "engine/Color.h"

// The player's settings for the eyes and the hands, kept in the preference store: colours that
// tell selection and glow apart without red against green, larger text, and less motion on screen.
// Each is read where it takes effect, so that a change shows at once.
class AccessibilityOptions {
public:
    // Switches: 1 on, any other value off. Motion: 1 reduced, 0 not; absent (or any other value)
    // follows the system's own setting.
    static constexpr const char* kColourBlindPaletteKey = "ColourBlindPalette";
    static constexpr const char* kLargerTextKey = "LargerText";
    static constexpr const char* kReducedMotionKey = "ReducedMotion";
    // How much larger the labels are drawn with larger text.
    static constexpr float kLargerTextScale = 1.3f;

    // What selection and glow look like. The safe palette is Okabe and Ito's blue and orange, which
    // stay apart for protan, deutan and tritan sight, and adds a cue that is no colour at all: the
    // selection is an outline around the fragment, the glow fills the cells.
    struct Palette {
        // The glow over a hint's cells.
        engine::Color Glow;
        // A selected fragment's tint in creation mode; none (alpha 0) keeps the designer's colour.
        engine::Color SelectedTint;
        // The outline drawn around a fragment picked up by a tap; width 0 draws none.
        engine::Color SelectionOutline;
        float SelectionOutlineWidth = 0;
    };
    static const Palette& StandardPalette();
    static const Palette& ColourBlindSafePalette();
    // The palette the player chose.
    static const Palette& CurrentPalette();

    static bool ColourBlindPalette();
    static void SetColourBlindPalette(bool on);
    static bool LargerText();
    static void SetLargerText(bool on);
    // 1, or kLargerTextScale with larger text.
    static float TextScale();
    // The player's choice when there is one, else the system's.
    static bool ReducedMotion();
    static void SetReducedMotion(bool on);
    // Whether the player has chosen, so that the system's setting no longer counts.
    static bool ReducedMotionChosen();
};
