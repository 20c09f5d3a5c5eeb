/*
 * Reads level text, parses it against the board's size and puts the resulting fragments in place.
 * The entry points differ in where the text comes from and whether the playground is rebuilt
 * first, and all end in Deserialize. It creates the fragments only after a successful parse, then
 * places them either as packing copies for creation or scaled down for play.
 */
#include "playground/LevelFileLoader.h"

#include "authoring/PackingEngine.h"
#include "core/FragmentController.h"
#include "core/PresentationSettings.h"
#include "engine/AssetFiles.h"
#include "engine/BoundedFile.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "levels/MyPuzzles.h"
#include "playground/PlaygroundController.h"

// Needs a board that already stands, as its size goes into the parsing. Returns false when the
// file cannot be read or parsed.
bool LevelFileLoader::LoadOntoBuiltBoard(const std::string& filename, bool isCreationMode) {
    return Deserialize(ReadLines(filename), isCreationMode, filename);
}

bool LevelFileLoader::Load(const std::string& filename, bool isCreationMode) {
    // The rebuild comes before the reading, so a file that fails to load still leaves a
    // regenerated playground.
    m_Playground.RegeneratePlayground();
    return LoadOntoBuiltBoard(filename, isCreationMode);
}

// Reports no result to the caller; a parse error goes to the log under the name "level data".
void LevelFileLoader::LoadText(const std::vector<std::string>& text, bool isCreationMode) {
    m_Playground.RegeneratePlayground();
    Deserialize(LevelDataFile::NumberLines(text), isCreationMode, "level data");
}

std::optional<std::vector<LevelDataFile::Line>> LevelFileLoader::ReadLines(const std::string& filename) {
    std::string error;
    // A name that belongs to the player's own puzzles resolves to a path and is read from there;
    // other names are read as assets. The same size limit holds for both.
    const std::optional<std::filesystem::path> own = MyPuzzles::FileOfName(filename);
    auto text = own ? engine::BoundedFile::ReadText(*own, engine::BoundedFile::kLevelDataLimit, &error)
                    : engine::AssetFiles::ReadText(filename, engine::BoundedFile::kLevelDataLimit, &error);
    if (!text) {
        engine::Log::Error("Level file \"" + filename + "\" cannot be read: " + error);
        return std::nullopt;
    }
    return LevelDataFile::SplitLines(*text);
}

std::optional<std::vector<std::string>> LevelFileLoader::ReadLevelText(const std::string& filename) {
    auto lines = ReadLines(filename);
    if (!lines)
        return std::nullopt;
    std::vector<std::string> texts;
    // The lines are a local copy, so their texts can be moved out; the rest of each line is
    // dropped.
    for (auto& line : *lines)
        texts.push_back(std::move(line.Text));
    return texts;
}

bool LevelFileLoader::Deserialize(const std::optional<std::vector<LevelDataFile::Line>>& lines,
                                  bool isCreationMode, const std::string& fileName) {
    if (!lines)
        return false;
    LevelDataFile::Result level =
        LevelDataFile::Parse(*lines, m_Playground.BoardSizeX, m_Playground.BoardSizeY, fileName);
    // Leaving here keeps the fragments as they are, because they are regenerated only from a level
    // that parsed.
    if (!level.Ok()) {
        engine::Log::Error(level.Error);
        return false;
    }
    std::vector<FragmentController*> fragments =
        m_Playground.RegenerateAllFragmentsFromDescription(level.Fragments);
    if (isCreationMode)
        PlaceForCreation(fragments, level.Positions);
    else
        PlaceForGame(fragments, level.Positions);
    return true;
}

void LevelFileLoader::PlaceForCreation(const std::vector<FragmentController*>& fragments,
                                       const std::vector<engine::Vector3>& positions) {
    // Without a packing engine nothing is placed, yet the load still counts as successful.
    PackingEngine* packing = PackingEngine::ActiveInstance();
    if (!packing)
        return;
    packing->ClearCurrentPacking();
    packing->PackedControllers = packing->InstantiateFragmentsFromDescription(fragments);
    // Copies and positions are paired by index, and the shorter list ends the loop. The copies are
    // moved, not the fragments passed in.
    for (size_t k = 0; k < packing->PackedControllers.size() && k < positions.size(); ++k)
        if (FragmentController* copy = packing->PackedControllers[k].Get())
            copy->GetTransform().SetLocalPosition(positions[k]);
}

void LevelFileLoader::PlaceForGame(const std::vector<FragmentController*>& fragments,
                                   const std::vector<engine::Vector3>& positions) const {
    float scale = m_Playground.PresentationSettings->OutsideBoardScale;
    for (size_t k = 0; k < fragments.size() && k < positions.size(); ++k) {
        engine::Transform& transform = fragments[k]->GetTransform();
        // Positions shrink with the fragments so that the layout keeps its proportions: at a scale
        // of 0.5, (4, 2) becomes (2, 1).
        transform.SetLocalPosition(positions[k] * scale);
        transform.SetLocalScale({scale, scale, scale});
        // Fragments beside the board are small; wider colliders keep them easy to pick up.
        for (auto* collider : fragments[k]->GetSceneObject().GetComponentsInChildren<engine::BoxCollider>())
            collider->Size = collider->Size * 1.25f;
    }
}
