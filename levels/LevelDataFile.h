#pragma once

#include "core/GeneratorFragment.h"
#include "engine/Vector3.h"

#include <string>
#include <string_view>
#include <vector>

// Reading and checking the text of a level data file: line 1 the fragment count N, then N lines of
// position hashes joined by "|", then N start positions "x|y". Knows nothing of the scene.
class LevelDataFile {
public:
    // The largest start coordinate, in creation units, a level file may give: far beside any screen.
    static constexpr float kMaxCoordinate = 1000;
    // A non-empty line with its 1-based line number in the file.
    struct Line {
        int Number;
        std::string Text;
    };

    // The fragments in file order, each with its hashes in order, and their start positions (z = 0);
    // or, when the file is broken, one message naming the file and line.
    struct Result {
        std::vector<GeneratorFragment> Fragments;
        std::vector<engine::Vector3> Positions;
        std::string Error;

        bool Ok() const { return Error.empty(); }
    };

    // Every '\r' and '\n' separates lines and empty lines are dropped; a CR LF pair ends one line,
    // so CR LF and LF files number their lines alike.
    static std::vector<Line> SplitLines(std::string_view text);
    // Numbers lines that come already split (the reader's non-empty lines) 1, 2, 3 …
    static std::vector<Line> NumberLines(const std::vector<std::string>& lines);
    // Reads the first 2N + 1 lines for a board of boardSizeX × boardSizeY cells; later lines are ignored.
    static Result Parse(const std::vector<Line>& lines, int boardSizeX, int boardSizeY,
                        std::string_view fileName);
    // Whether the position hash (column × 100 + row) names a cell of the board.
    static bool IsBoardCell(int hash, int boardSizeX, int boardSizeY);
};
