#include "levels/LevelSerializationSystem.h"

#include "authoring/PackingEngine.h"
#include "core/FragmentController.h"
#include "engine/AssetFiles.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "playground/PlaygroundController.h"
#include "presentation/PresentationSettings.h"

void LevelSerializationSystem::LoadCurrentFragmentsFromFile(const std::string& filename) {
    Deserialize(ReadLines(filename), PlaygroundController::RequiredActiveInstance().CreationMode, filename);
}

std::optional<std::vector<LevelDataFile::Line>>
LevelSerializationSystem::ReadLines(const std::string& filename) {
    std::string error;
    auto text = engine::AssetFiles::ReadText(filename, &error);
    if (!text) {
        engine::Log::Error("Level file \"" + filename + "\" cannot be read: " + error);
        return std::nullopt;
    }
    return LevelDataFile::SplitLines(*text);
}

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
    playground.RegeneratePlayground();
    if (!lines)
        return;
    LevelDataFile::Result level =
        LevelDataFile::Parse(*lines, playground.BoardSizeX, playground.BoardSizeY, fileName);
    if (!level.Ok()) {
        engine::Log::Error(level.Error);
        return;
    }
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
    for (size_t k = 0; k < packing->PackedControllers.size() && k < positions.size(); ++k)
        if (FragmentController* copy = packing->PackedControllers[k].Get())
            copy->GetTransform().SetLocalPosition(positions[k]);
}

void LevelSerializationSystem::PlaceForGame(const std::vector<FragmentController*>& fragments,
                                            const std::vector<engine::Vector3>& positions) {
    float scale = PlaygroundController::RequiredActiveInstance().PresentationSettings->OutsideBoardScale;
    for (size_t k = 0; k < fragments.size() && k < positions.size(); ++k) {
        engine::Transform& transform = fragments[k]->GetTransform();
        transform.SetLocalPosition(positions[k] * scale);
        transform.SetLocalScale({scale, scale, scale});
        // Fragments beside the board are small; wider colliders keep them easy to pick up.
        for (auto* collider : fragments[k]->GetSceneObject().GetComponentsInChildren<engine::BoxCollider>())
            collider->Size = collider->Size * 1.25f;
    }
}

std::string
LevelSerializationSystem::SerializeFragments(const std::vector<FragmentController*>& fragments) const {
    std::string text = engine::NumberText::Format(static_cast<int>(fragments.size())) + "\n";
    for (const FragmentController* fragment : fragments)
        fragment->SerializeTilePositions(text);
    return text;
}
