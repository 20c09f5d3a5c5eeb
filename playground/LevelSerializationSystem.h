#pragma once

#include "engine/SceneSingleton.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class InputField;
}
class FragmentController;

// The level file controls of the main scene: reads a level data file into the playground and writes
// the fragments back as text. Thin entry points: LevelFileLoader reads, LevelFileSaver writes.
class LevelSerializationSystem : public engine::SceneSingleton<LevelSerializationSystem> {
public:
    // Reads the packaged file and rebuilds the level from it; false (logged) when the file cannot be
    // read or is broken, the board then holding no fragments.
    bool LoadCurrentFragmentsFromFile(const std::string& filename);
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
};
