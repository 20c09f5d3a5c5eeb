// Level data files come from outside the program: reading any bytes must neither crash nor hand the
// playground a description that breaks what it relies on.
#include "engine/AssetFiles.h"
#include "levels/LevelDataFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

namespace {

// Parse and the cell check must get the same size, or valid cells would be reported as failures.
constexpr int kBoardSize = 5;

void CheckResult(const LevelDataFile::Result& result) {
    if (!result.Ok()) {
        // A failed parse must hand back nothing, so a caller cannot pick up half a level.
        if (!result.Fragments.empty() || !result.Positions.empty())
            std::abort();
        return;
    }
    if (result.Fragments.size() != result.Positions.size())
        std::abort();
    // One set for the whole level: insert reports false for a cell already taken, whether by the
    // same fragment or an earlier one.
    std::unordered_set<int> cells;
    for (const auto& fragment : result.Fragments) {
        if (fragment.TileCount() == 0)
            std::abort();
        for (int hash : fragment.IncludedTiles.Keys())
            if (!LevelDataFile::IsBoardCell(hash, kBoardSize, kBoardSize) || !cells.insert(hash).second)
                std::abort();
    }
    for (const auto& position : result.Positions)
        if (position.z != 0)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto lines = LevelDataFile::SplitLines(text);
    for (const auto& line : lines)
        if (line.Text.empty() || line.Number < 1)
            std::abort();
    CheckResult(LevelDataFile::Parse(lines, kBoardSize, kBoardSize, "fuzz.txt"));
    // Either answer is acceptable for arbitrary text, so the result is dropped; the call only has
    // to return without crashing.
    engine::AssetFiles::IsSafeName(text);
    return 0;
}
