/*
 * Loads level files into the playground and writes the packed level back in the same format. A
 * load goes from ReadLines to Deserialize, which parses the lines, rebuilds the fragments and
 * places them for creation or for the game. A save compares the packing's copies with the board's
 * fragments, then serializes the copies with their start positions and writes the file atomically.
 * Read and parse errors end in the log; save errors come back in an error string, which the
 * input-field version logs.
 */
#include "levels/LevelSerializationSystem.h"

#include "authoring/PackingEngine.h"
#include "core/FragmentController.h"
#include "core/PresentationSettings.h"
#include "core/PuzzleTile.h"
#include "engine/AssetFiles.h"
#include "engine/AtomicFile.h"
#include "engine/BoundedFile.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/InputField.h"
#include "playground/PlaygroundController.h"

#include <algorithm>

void LevelSerializationSystem::LoadCurrentFragmentsFromFile(const std::string& filename) {
    Deserialize(ReadLines(filename), PlaygroundController::RequiredActiveInstance().CreationMode, filename);
}

// A failure is logged here, so Deserialize can stay silent when it gets no lines.
std::optional<std::vector<LevelDataFile::Line>>
LevelSerializationSystem::ReadLines(const std::string& filename) {
    std::string error;
    auto text = engine::AssetFiles::ReadText(filename, engine::BoundedFile::kLevelDataLimit, &error);
    if (!text) {
        engine::Log::Error("Level file \"" + filename + "\" cannot be read: " + error);
        return std::nullopt;
    }
    return LevelDataFile::SplitLines(*text);
}

// Only the texts survive, without their line numbers. DeserializeCurrentLevel numbers them anew,
// so after a blank line its messages name a smaller number: in "1\n\n305" the cell line becomes 2,
// not 3.
std::optional<std::vector<std::string>>
LevelSerializationSystem::ReadTextOnAndroid(const std::string& filename) {
    auto lines = ReadLines(filename);
    if (!lines)
        return std::nullopt;
    std::vector<std::string> texts;
    for (auto& line : *lines)
        texts.push_back(std::move(line.Text));
    return texts;
}

void LevelSerializationSystem::DeserializeCurrentLevel(const std::vector<std::string>& text,
                                                       bool isCreationMode) {
    Deserialize(LevelDataFile::NumberLines(text), isCreationMode, "level data");
}

void LevelSerializationSystem::Deserialize(const std::optional<std::vector<LevelDataFile::Line>>& lines,
                                           bool isCreationMode, const std::string& fileName) {
    PlaygroundController& playground = PlaygroundController::RequiredActiveInstance();
    // Runs before the checks, so a file that cannot be read or parsed still regenerates the
    // playground.
    playground.RegeneratePlayground();
    if (!lines)
        return;
    LevelDataFile::Result level =
        LevelDataFile::Parse(*lines, playground.BoardSizeX, playground.BoardSizeY, fileName);
    if (!level.Ok()) {
        engine::Log::Error(level.Error);
        return;
    }
    // Fragment k must get position k: the placing below pairs the two lists by index alone.
    std::vector<FragmentController*> fragments =
        playground.RegenerateAllFragmentsFromDescription(level.Fragments);
    if (isCreationMode)
        PlaceForCreation(fragments, level.Positions);
    else
        PlaceForGame(fragments, level.Positions);
}

void LevelSerializationSystem::PlaceForCreation(const std::vector<FragmentController*>& fragments,
                                                const std::vector<engine::Vector3>& positions) {
    PackingEngine* packing = PackingEngine::ActiveInstance();
    if (!packing)
        return;
    packing->ClearCurrentPacking();
    packing->PackedControllers = packing->InstantiateFragmentsFromDescription(fragments);
    // Moves the copies that the packing made, not the board's fragments. A copy that is gone is
    // skipped but keeps its index, so later ones still get their own positions.
    for (size_t k = 0; k < packing->PackedControllers.size() && k < positions.size(); ++k)
        if (FragmentController* copy = packing->PackedControllers[k].Get())
            copy->GetTransform().SetLocalPosition(positions[k]);
}

void LevelSerializationSystem::PlaceForGame(const std::vector<FragmentController*>& fragments,
                                            const std::vector<engine::Vector3>& positions) {
    float scale = PlaygroundController::RequiredActiveInstance().PresentationSettings->OutsideBoardScale;
    for (size_t k = 0; k < fragments.size() && k < positions.size(); ++k) {
        engine::Transform& transform = fragments[k]->GetTransform();
        // Positions shrink with the fragments, so the arrangement keeps its proportions: at scale
        // 0.5 a start of (8, -4) becomes (4, -2).
        transform.SetLocalPosition(positions[k] * scale);
        transform.SetLocalScale({scale, scale, scale});
        // Fragments beside the board are small; wider colliders keep them easy to pick up.
        for (auto* collider : fragments[k]->GetSceneObject().GetComponentsInChildren<engine::BoxCollider>())
            collider->Size = collider->Size * 1.25f;
    }
}

std::string
LevelSerializationSystem::SerializeFragments(const std::vector<FragmentController*>& fragments) const {
    // The count line comes first, as LevelDataFile::Parse expects; SerializeCurrentLevel adds the
    // start positions afterwards.
    std::string text = engine::NumberText::Format(static_cast<int>(fragments.size())) + "\n";
    for (const FragmentController* fragment : fragments)
        fragment->SerializeTilePositions(text);
    return text;
}

namespace {

using CellSets = std::vector<std::vector<int>>;

// Each fragment's cells, sorted, and the fragments sorted: equal for the same partition.
CellSets Partition(const std::vector<FragmentController*>& fragments) {
    CellSets sets;
    for (const FragmentController* fragment : fragments) {
        std::vector<int> cells;
        for (const PuzzleTile* tile : fragment->GetAllTiles())
            cells.push_back(tile->FinalBoardHash());
        // With the sort of the sets below, this makes order irrelevant: {306, 305}, {101} and
        // {101}, {305, 306} both become {101}, {305, 306}.
        std::sort(cells.begin(), cells.end());
        sets.push_back(std::move(cells));
    }
    std::sort(sets.begin(), sets.end());
    return sets;
}

std::string WithDataEnding(std::string name) {
    // An empty name stays empty instead of becoming ".txt", so IsSafeName judges it as typed. The
    // test is case-sensitive: "a.TXT" becomes "a.TXT.txt".
    if (!name.empty() && !name.ends_with(".txt"))
        name += ".txt";
    return name;
}

} // namespace

std::optional<std::string> LevelSerializationSystem::SerializeCurrentLevel(std::string& error) const {
    PackingEngine* packing = PackingEngine::ActiveInstance();
    std::vector<FragmentController*> copies;
    if (packing)
        for (const auto& ref : packing->PackedControllers)
            if (FragmentController* copy = ref.Get())
                copies.push_back(copy);
    PlaygroundController& playground = PlaygroundController::RequiredActiveInstance();
    // Without a packing the copies are empty, so the first test also guards the pointer in the
    // second. A size mismatch means that a packed copy no longer exists.
    if (copies.empty() || copies.size() != packing->PackedControllers.size()) {
        error = "no packing to save: pack the fragments first";
        return std::nullopt;
    }
    // A save holds start positions for exactly the fragments on the board.
    if (Partition(copies) != Partition(playground.Fragments())) {
        error = "the fragments changed since the packing: pack them again";
        return std::nullopt;
    }
    std::string text = SerializeFragments(copies);
    // Must follow the fragment lines and list the copies in the same order, since Parse pairs
    // fragments and positions by order.
    packing->SerializeCurrentPacking(text);
    return text;
}

bool LevelSerializationSystem::SaveLevelFile(const std::filesystem::path& file, std::string& error) const {
    // A refused save stops before the write, so an existing file stays as it is.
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

void LevelSerializationSystem::LoadCurrentFragmentsFromFile(const engine::InputField& field) {
    LoadCurrentFragmentsFromFile(field.GetText());
}

void LevelSerializationSystem::SaveCurrentFragmentsToFile(const engine::InputField& field) const {
    std::string name = WithDataEnding(field.GetText());
    if (!engine::AssetFiles::IsSafeName(name)) {
        engine::Log::Error("Level not saved: \"" + name + "\" is not a file name inside the assets");
        return;
    }
    std::string error;
    if (SaveLevelFile(engine::AssetFiles::PathOf(name), error))
        engine::Log::Info("Level saved: " + engine::AssetFiles::PathOf(name).string());
    else
        engine::Log::Error("Level not saved: " + error);
}

void LevelSerializationSystem::GenerateNewFilename(engine::InputField& field) const {
    std::filesystem::path folder = std::filesystem::path(field.GetText()).parent_path();
    // IsSafeName is asked about a file in the folder, with "x" as a mere probe. Only the folder of
    // the field's text is kept; its file name is replaced.
    if (!engine::AssetFiles::IsSafeName(folder.string() + "/x"))
        folder = "levels";
    field.SetText((folder / (NextFreeLevelStem(engine::AssetFiles::Root() / folder) + ".txt")).string());
}

// A number is free only if neither its .jpg nor its .txt exists, so a picture without data still
// blocks it. Gaps are filled: with level_01 and level_03 present the result is level_02. An exists
// call that fails returns false and counts as free, so errors cannot keep the loop running.
std::string LevelSerializationSystem::NextFreeLevelStem(const std::filesystem::path& folder) {
    for (int n = 1;; ++n) {
        std::string stem = std::string("level_") + (n < 10 ? "0" : "") + std::to_string(n);
        std::error_code ec;
        if (!std::filesystem::exists(folder / (stem + ".jpg"), ec) &&
            !std::filesystem::exists(folder / (stem + ".txt"), ec))
            return stem;
    }
}
