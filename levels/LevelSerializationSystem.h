#pragma once

#include "engine/Ref.h"
#include "engine/SceneSingleton.h"
#include "levels/LevelDataFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class InputField;
}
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
    // The load control of the creation panel: reads the packaged file named in the field.
    void LoadCurrentFragmentsFromFile(const engine::InputField& field);

    // The level as a save writes it: the packed copies' fragment lines, then their start positions.
    // None, with the reason in error, when there is no packing of the current fragments to save.
    std::optional<std::string> SerializeCurrentLevel(std::string& error) const;
    // Writes the level so that the old file stays whole until the new one is complete.
    bool SaveLevelFile(const std::filesystem::path& file, std::string& error) const;
    // The save control: writes the level to the packaged file named in the field (".txt" added).
    void SaveCurrentFragmentsToFile(const engine::InputField& field) const;
    // The new-name control: puts the next free level file name into the field.
    void GenerateNewFilename(engine::InputField& field) const;
    // "level_NN" (NN from 01) such that neither its picture nor its data file is in the folder.
    static std::string NextFreeLevelStem(const std::filesystem::path& folder);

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
