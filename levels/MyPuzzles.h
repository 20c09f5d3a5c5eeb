#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The puzzles the player made of their own photos, in the data folder's "puzzles": each a level data
// file and its square picture (JPEG), "puzzle_NNN.txt" and "puzzle_NNN.jpg". The picture is written
// first, the level file last, so an entry is whole once its level file is there. The game names
// these files "my-puzzles/puzzle_NNN.txt" (never the folder's own path, which may show the home).
class MyPuzzles {
public:
    struct Entry {
        std::string Id;
        std::filesystem::path LevelFile;
        std::filesystem::path PictureFile;
        int Fragments = 0;
        // The game's names of the two files.
        std::string LevelName() const;
        std::string PictureName() const;
    };

    static constexpr const char* kNamePrefix = "my-puzzles/";
    // The side of a puzzle's square picture, the shipped levels' picture size.
    static constexpr int kPictureSize = 1024;

    static std::filesystem::path Folder();
    // The whole entries, oldest first; a damaged one (its level does not read on this board, its
    // picture is missing or does not decode) is skipped with a warning naming the file.
    static std::vector<Entry> List(int boardSizeX, int boardSizeY);
    // The entry of that id when it is whole, without the checks of List.
    static std::optional<Entry> Find(const std::string& id);
    // Stores a new entry; its id, or none with the reason in error (nothing is left behind).
    static std::optional<std::string> Add(const std::string& levelText, std::span<const std::uint8_t> jpeg,
                                          std::string& error);
    // Removes both files of the entry; false with the reason in error.
    static bool Remove(const std::string& id, std::string& error);
    // The file in the folder that a game name ("my-puzzles/…") stands for, or none for any other name.
    static std::optional<std::filesystem::path> FileOfName(const std::string& name);
    // "puzzle_" and digits.
    static bool IsId(const std::string& text);
};
