#pragma once

#include "app/LaunchOptions.h"
#include "engine/render/Photo.h"

#include <string>

// `--picture P` without `--create`: once the game's main scene shows, hands the photo to the
// new-puzzle flow as a chosen photo. Headless or with --autoplay nobody frames it, so the frame
// stays centred and as large as fits, and the puzzle is made at once with --difficulty; a puzzle
// that cannot be made ends a headless run with status 1.
class PhotoPuzzleCommand {
public:
    explicit PhotoPuzzleCommand(const LaunchOptions& options);
    ~PhotoPuzzleCommand();
    PhotoPuzzleCommand(const PhotoPuzzleCommand&) = delete;
    PhotoPuzzleCommand& operator=(const PhotoPuzzleCommand&) = delete;

    // Reads and decodes the photo before any scene loads; false with a message naming the file.
    bool Prepare(std::string& error);
    // Until the puzzle is made, nobody but the flow may touch the board.
    bool HoldsThePlay() const { return m_Stage != Stage::Done; }
    int Status() const { return m_Status; }

private:
    enum class Stage { AwaitScene, Making, Done };

    void Step();

    LaunchOptions m_Options;
    engine::Photo m_Photo;
    Stage m_Stage = Stage::AwaitScene;
    int m_Status = 0;
    int m_Hook = 0;
};
