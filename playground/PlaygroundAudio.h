#pragma once

// What the playground asks of the audio: the audio manager listens, and a game without one is
// silent.
class PlaygroundAudio {
public:
    enum class Sound {
        DragStart,
        DragOnBoard,
        DragOutsideBoard,
        PlacedOnBoard,
        PlacedOutsideBoard,
        WrongPlacement,
        GameWon
    };

    virtual ~PlaygroundAudio() = default;
    // False while there are no settings to play from.
    virtual bool HasSoundSettings() const = 0;
    virtual void PlayPlaygroundSound(Sound sound, float pitch) = 0;
    // The least time between two drag sounds.
    virtual float NextDragSoundInterval() const = 0;
    virtual void StopDraggingSound() = 0;
};
