/*
 * Turns the packed copies into level text and writes it under the name typed in the field.
 * SaveToAssets goes through SaveLevelFile to SerializeCurrentLevel, which refuses a packing that
 * is incomplete, differs from the board or does not fit; the reason travels back in error and is
 * logged at the top. The remaining methods count uncovered cells and find free level names.
 */
#include "authoring/LevelFileSaver.h"

#include "authoring/PackingEngine.h"
#include "core/Board.h"
#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/AssetFiles.h"
#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "engine/NumberText.h"

#include <algorithm>

std::string LevelFileSaver::SerializeFragments(const std::vector<FragmentController*>& fragments) {
    std::string text = engine::NumberText::Format(static_cast<int>(fragments.size())) + "\n";
    for (const FragmentController* fragment : fragments)
        fragment->SerializeTilePositions(text);
    return text;
}

namespace {

using CellSets = std::vector<std::vector<int>>;

// Each fragment's cells, sorted, and the fragments sorted: equal for the same partition.
CellSets Partition(const std::vector<FragmentController*>& fragments) {
    // Sorting inside and across the fragments removes the order: {5,2},{1} and {1},{2,5} both
    // become {1},{2,5}.
    CellSets sets;
    for (const FragmentController* fragment : fragments) {
        std::vector<int> cells;
        for (const PuzzleTile* tile : fragment->GetAllTiles())
            cells.push_back(tile->FinalBoardHash());
        std::sort(cells.begin(), cells.end());
        sets.push_back(std::move(cells));
    }
    std::sort(sets.begin(), sets.end());
    return sets;
}

std::string WithDataEnding(std::string name) {
    // An empty name stays empty instead of becoming ".txt". The test is case-sensitive, so "a.TXT"
    // becomes "a.TXT.txt".
    if (!name.empty() && !name.ends_with(".txt"))
        name += ".txt";
    return name;
}

} // namespace

std::optional<std::string> LevelFileSaver::SerializeCurrentLevel(std::string& error) {
    PackingEngine* packing = PackingEngine::ActiveInstance();
    std::vector<FragmentController*> copies;
    // A reference whose copy is gone is skipped, which leaves copies shorter than
    // PackedControllers; the size comparison below then refuses the save.
    if (packing)
        for (const auto& ref : packing->PackedControllers)
            if (FragmentController* copy = ref.Get())
                copies.push_back(copy);
    const Board& board = Board::RequiredActiveInstance();
    // The empty test must come first: without a packing engine copies is empty, so packing is not
    // dereferenced while null, here or further down.
    if (copies.empty() || copies.size() != packing->PackedControllers.size()) {
        error = "no packing to save: pack the fragments first";
        return std::nullopt;
    }
    // A save holds start positions for exactly the fragments on the board.
    if (Partition(copies) != Partition(board.Fragments())) {
        error = "the fragments changed since the packing: pack them again";
        return std::nullopt;
    }
    // A level whose fragments start off a phone's screen, or over each other, cannot be played there.
    if (std::string problem = packing->CurrentPackingProblem(); !problem.empty()) {
        error = "the heap does not fit a phone screen (" + problem + "): pack again";
        return std::nullopt;
    }
    // The fragment lines follow the order of PackedControllers, and the start positions are
    // appended to the same string after them.
    std::string text = SerializeFragments(copies);
    packing->SerializeCurrentPacking(text);
    return text;
}

bool LevelFileSaver::SaveLevelFile(const std::filesystem::path& file, std::string& error) {
    std::optional<std::string> text = SerializeCurrentLevel(error);
    if (!text)
        return false;
    std::string problem;
    if (!engine::AtomicFile::Write(file, *text, &problem)) {
        error = "cannot write " + file.string() + ": " + problem;
        return false;
    }
    return true;
}

std::string LevelFileSaver::DataFileName(const std::string& fieldText) {
    return WithDataEnding(fieldText);
}

bool LevelFileSaver::WouldReplace(const std::string& fieldText) {
    const std::string name = WithDataEnding(fieldText);
    std::error_code ec;
    // A name that is refused counts as replacing nothing, since SaveToAssets would not write it
    // either.
    return engine::AssetFiles::IsSafeName(name) &&
           std::filesystem::exists(engine::AssetFiles::PathOf(name), ec);
}

void LevelFileSaver::SaveToAssets(const std::string& fieldText) {
    std::string name = WithDataEnding(fieldText);
    if (!engine::AssetFiles::IsSafeName(name)) {
        engine::Log::Error("Level not saved: \"" + name + "\" is not a file name inside the assets");
        return;
    }
    std::string error;
    if (!SaveLevelFile(engine::AssetFiles::PathOf(name), error)) {
        engine::Log::Error("Level not saved: " + error);
        return;
    }
    const std::string saved = "Level saved: " + engine::AssetFiles::PathOf(name).string();
    // A hole does not prevent the save, it only turns the message into a warning. On a 6 by 6
    // board with 34 cells held, the text ends in "with a hole of 2 free cells".
    if (const int free = FreeCells(); free > 0)
        engine::Log::Warning(saved + ", with a hole of " + engine::NumberText::Format(free) +
                             (free == 1 ? " free cell" : " free cells"));
    else
        engine::Log::Info(saved);
}

int LevelFileSaver::FreeCells() {
    // Without a board there is no hole to report.
    const Board* board = Board::ActiveInstance();
    if (!board)
        return 0;
    int held = 0;
    for (const FragmentController* fragment : board->Fragments())
        held += fragment->PuzzleCount();
    return board->BoardSizeX * board->BoardSizeY - held;
}

std::string LevelFileSaver::NewFilename(const std::string& current) {
    std::filesystem::path folder = std::filesystem::path(current).parent_path();
    // The check takes file names, so the folder is tested through an invented file "x" inside it.
    if (!engine::AssetFiles::IsSafeName(folder.string() + "/x"))
        folder = "levels";
    return (folder / (NextFreeLevelStem(engine::AssetFiles::Root() / folder) + ".txt")).string();
}

std::string LevelFileSaver::NextFreeLevelStem(const std::filesystem::path& folder) {
    for (int n = 1;; ++n) {
        // Only single digits are padded: 1 gives level_01, 12 gives level_12 and 100 gives
        // level_100. The first gap is taken, so with 01 and 03 present the result is level_02, and
        // a folder that does not exist yet gives level_01.
        std::string stem = std::string("level_") + (n < 10 ? "0" : "") + std::to_string(n);
        std::error_code ec;
        if (!std::filesystem::exists(folder / (stem + ".jpg"), ec) &&
            !std::filesystem::exists(folder / (stem + ".txt"), ec))
            return stem;
    }
}
