#pragma once

#include "engine/Ref.h"
#include "engine/SceneSingleton.h"
#include "levels/LevelDataFile.h"

#include <optional>
#include <string>
#include <vector>

class FragmentController;

// Reads a level data file into the playground and writes the fragments back as text.
class LevelSerializationSystem : public engine::SceneSingleton<LevelSerializationSystem> {
public:
    // Reads the packaged file and rebuilds the level from it.
    void LoadCurrentFragmentsFromFile(const std::string& filename);
    // The file's non-empty lines, or none when it cannot be read.
    std::optional<std::vector<std::string>> ReadTextOnAndroid(const std::string& filename);
    // Rebuilds the board and the fragments from the lines of a level data file.
    void DeserializeCurrentLevel(const std::vector<std::string>& text, bool isCreationMode);
    // The count line and one line of hashes per fragment.
    std::string SerializeFragments(const std::vector<FragmentController*>& fragments) const;
    // The creation mode's save and new-name controls; they do nothing.
    void SaveCurrentFragmentsToFile() {}
    void GenerateNewFilename() {}

protected:
    void Awake() override { s_ActiveInstance = this; }

private:
    std::optional<std::vector<LevelDataFile::Line>> ReadLines(const std::string& filename);
    void Deserialize(const std::optional<std::vector<LevelDataFile::Line>>& lines, bool isCreationMode,
                     const std::string& fileName);
    void PlaceForGame(const std::vector<FragmentController*>& fragments,
                      const std::vector<engine::Vector3>& positions);
    void PlaceForCreation(const std::vector<FragmentController*>& fragments,
                          const std::vector<engine::Vector3>& positions);
};
