#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class FragmentController;

// Writes the level of the creation mode as a level data file: the packed copies' fragment lines,
// then their start positions; and finds the next free level name.
class LevelFileSaver {
public:
    // The count line and one line of hashes per fragment.
    static std::string SerializeFragments(const std::vector<FragmentController*>& fragments);
    // The level as a save writes it. None, with the reason in error, when there is no packing of
    // the board's current fragments to save.
    static std::optional<std::string> SerializeCurrentLevel(std::string& error);
    // Writes the level so that the old file stays whole until the new one is complete.
    static bool SaveLevelFile(const std::filesystem::path& file, std::string& error);
    // The board's cells that no fragment holds: a hole in the level.
    static int FreeCells();
    // The packaged file name a save of the field's text writes: ".txt" added when it lacks it.
    static std::string DataFileName(const std::string& fieldText);
    // Whether a save of the field's text would replace a file that exists.
    static bool WouldReplace(const std::string& fieldText);
    // Writes the level to the packaged file of that name (".txt" added), logging the outcome.
    static void SaveToAssets(const std::string& fieldText);
    // The next free level file name in the folder of `current` (a packaged file name), or in
    // "levels" when that folder is not inside the assets.
    static std::string NewFilename(const std::string& current);
    // "level_NN" (NN from 01) such that neither its picture nor its data file is in the folder.
    static std::string NextFreeLevelStem(const std::filesystem::path& folder);
};
