#pragma once

#include "support/GameSceneTest.h"

#include "engine/Vector3.h"
#include "shell/AudioManager.h"

#include <string>
#include <vector>

class FragmentController;
class PlaygroundController;
class PuzzleTile;

// The real main scene of level 1 played through synthetic touches, with every sound request kept.
class PlayTest : public GameSceneTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts level 1 with the given level data file.
    void StartLevel(const std::string& levelFile);
    PlaygroundController& Playground() const;
    // The fragment holding the tile of a cell.
    FragmentController* FragmentOf(int hash) const;
    PuzzleTile* Tile(int hash) const;
    // The world centre of a board cell (board at the origin, scale 1).
    static engine::Vector3 CellCentre(int x, int y);

    // Each posts one event of the finger and runs one frame.
    void Down(engine::Vector3 world, int64_t finger = 1);
    void Move(engine::Vector3 world, int64_t finger = 1);
    void Up(engine::Vector3 world, int64_t finger = 1);
    // Presses the tile's centre, moves the pointer so that the tile's centre comes to `target`, and
    // releases there.
    void DragTileTo(int hash, engine::Vector3 target);
    // The same without the release; returns the pointer's world position.
    engine::Vector3 PickUpAndMove(int hash, engine::Vector3 target);

    int CountSounds(const AudioClipsWithVolume& set) const;
    int CountSounds(const AudioClipWithVolume& clip) const;
    int CountStops() const;
    std::vector<float> Pitches(const AudioClipsWithVolume& set) const;
    std::vector<float> Pitches(const AudioClipWithVolume& clip) const;
    const AudioSettings& Sounds() const;

    std::vector<AudioManager::SoundRequest> m_Requests;
};
