#pragma once

// The playground's sounds, one call per event. Each does nothing without an audio manager; the
// random pitches are drawn all the same, so that a seeded run does not depend on the audio.
class PlaygroundSounds {
public:
    static void PickUp();
    // A cell newly covered while dragging: plays the board's or the light grid's drag sound unless
    // one played less than the settings' interval ago (`suppressTime` counts that down).
    static void CellCovered(bool onBoard, bool onLights, float& suppressTime);
    static void PlacedOnBoard();
    static void PlacedOutsideBoard();
    static void WrongPlacement();
    static void GameWon();
    static void StopDragging();
};
