#pragma once

#include "levels/LevelDataFile.h"

#include <optional>
#include <string>
#include <vector>

class FragmentController;
class PlaygroundController;

// Reads a level data file into the playground: builds its fragments and places them for play
// (beside the board, scaled by OutsideBoardScale) or for creation (the packed copies at their
// stored places).
class LevelFileLoader {
public:
    explicit LevelFileLoader(PlaygroundController& playground) : m_Playground(playground) {}

    // Reads the packaged file and builds the level from it on the board as it stands; false (logged)
    // when the file cannot be read or is broken, the board then holding no fragments.
    bool LoadOntoBuiltBoard(const std::string& filename, bool isCreationMode);
    // Rebuilds the board, then the level from the packaged file; false as above.
    bool Load(const std::string& filename, bool isCreationMode);
    // Rebuilds the board, then the level from the lines of a level data file.
    void LoadText(const std::vector<std::string>& text, bool isCreationMode);
    // The file's non-empty lines, or none when it cannot be read.
    static std::optional<std::vector<std::string>> ReadLevelText(const std::string& filename);

private:
    static std::optional<std::vector<LevelDataFile::Line>> ReadLines(const std::string& filename);
    bool Deserialize(const std::optional<std::vector<LevelDataFile::Line>>& lines, bool isCreationMode,
                     const std::string& fileName);
    void PlaceForGame(const std::vector<FragmentController*>& fragments,
                      const std::vector<engine::Vector3>& positions) const;
    static void PlaceForCreation(const std::vector<FragmentController*>& fragments,
                                 const std::vector<engine::Vector3>& positions);

    PlaygroundController& m_Playground;
};
