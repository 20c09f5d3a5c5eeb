#include "playground/PlaygroundController.h"

#include "authoring/PackingEngine.h"
#include "core/FragmentController.h"
#include "core/GeneratorFragment.h"
#include "core/PuzzleTile.h"
#include "engine/Screen.h"
#include "engine/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "levels/LevelSerializationSystem.h"
#include "levels/ProgressKeeper.h"
#include "presentation/BackBoardController.h"
#include "presentation/BackgroundController.h"
#include "presentation/BoardLightController.h"
#include "presentation/BottomController.h"
#include "presentation/PresentationSettings.h"
#include "presentation/RawCameraController.h"
#include "services/AnalyticsManager.h"

using engine::Vector3;

void PlaygroundController::Awake() {
    s_ActiveInstance = this;
    float scale = PresentationSettings->BoardScale;
    GetTransform().SetLocalScale({scale, scale, scale});
}

void PlaygroundController::Start() {
    LoadTextureForCurrentLevel();
    RegeneratePlayground();
    if (!CreationMode) {
        if (AnalyticsManager* analytics = AnalyticsManager::Instance())
            analytics->OnGameplayStarted(ProgressKeeper::Instance()->CurrentLevel());
        LoadFragmentsForCurrentLevel();
        CenterFragmentsAroundTiles();
        LayoutFragmentsBasedOnAspect();
        MoveFragmentsToStartPosition();
    }
    UpdateCurrentPicture();
    MorphIntoFinalTiles();
}

std::vector<FragmentController*> PlaygroundController::Fragments() const {
    std::vector<FragmentController*> fragments;
    fragments.reserve(static_cast<size_t>(m_Fragments.Count()));
    for (const auto& entry : m_Fragments)
        if (FragmentController* fragment = entry.Key.Get())
            fragments.push_back(fragment);
    return fragments;
}

std::vector<PuzzleTile*> PlaygroundController::BoardTiles() const {
    std::vector<PuzzleTile*> tiles;
    tiles.reserve(static_cast<size_t>(m_PositionToTile.Count()));
    for (const auto& entry : m_PositionToTile)
        if (PuzzleTile* tile = entry.Value.Get())
            tiles.push_back(tile);
    return tiles;
}

PuzzleTile* PlaygroundController::TileAt(int hash) const {
    const auto* found = m_PositionToTile.Find(hash);
    return found ? found->Get() : nullptr;
}

void PlaygroundController::LoadTextureForCurrentLevel() { CurrentPicture = ProgressKeeper::Instance()->CurrentLevelTexture(); }

void PlaygroundController::RegeneratePlayground() {
    if (MainCamera)
        MainCamera->BackgroundColor = ProgressKeeper::Instance()->CurrentLevelConfig().BackgroundColor;
    if (BackgroundController* background = BackgroundController::ActiveInstance())
        background->SetBackground(*PresentationSettings);
    engine::Transform& root = PuzzleRoot->GetTransform();
    for (int i = root.ChildCount() - 1; i >= 0; --i) {
        engine::SceneObject& child = root.GetChild(i).Owner();
        child.SetActive(false);
        child.Destroy();
    }
    m_PositionToTile.Clear();
    BoardMinWorldCoords = {10000, 10000, 10000};
    BoardMaxWorldCoords = {-10000, -10000, -10000};
    float h = PresentationSettings->BoardScale * 0.5f;
    for (int y = 0; y < BoardSizeY; ++y)
        for (int x = 0; x < BoardSizeX; ++x) {
            engine::SceneObject* object = engine::SceneObject::Instantiate(*PuzzleTileTemplate, &root);
            object->GetTransform().SetLocalPosition({static_cast<float>(x) - static_cast<float>(BoardSizeX) * 0.5f + 0.5f,
                                                     static_cast<float>(y) - static_cast<float>(BoardSizeY) * 0.5f + 0.5f, 0});
            PuzzleTile* tile = object->GetComponent<PuzzleTile>();
            tile->Init(x, y, BoardSizeX, BoardSizeY);
            tile->SetSelectionStatus(false);
            m_PositionToTile.Set(PuzzleTile::GetPositionHash(x, y), tile);
            Vector3 p = object->GetTransform().Position();
            BoardMinWorldCoords = Vector3::Min(BoardMinWorldCoords, {p.x - h, p.y - h, p.z});
            BoardMaxWorldCoords = Vector3::Max(BoardMaxWorldCoords, {p.x + h, p.y + h, p.z});
        }
    if (BackBoardController* backBoard = BackBoardController::ActiveInstance())
        backBoard->RegenerateBackBoard(BoardSizeX, BoardSizeY);
    if (BoardLightController* lights = BoardLightController::ActiveInstance())
        lights->RegenerateLights();
    if (BottomController* bottom = BottomController::ActiveInstance())
        bottom->RegenerateBottom(BoardSizeX, BoardSizeY);
    DestroyAllFragments();
}

void PlaygroundController::DestroyAllFragments() {
    for (FragmentController* fragment : Fragments()) {
        fragment->BeforeDestruction();
        fragment->GetSceneObject().SetActive(false);
        fragment->GetSceneObject().Destroy();
    }
    m_Fragments.Clear();
    m_CreatorSelectedFragment = nullptr;
}

std::vector<FragmentController*>
PlaygroundController::RegenerateAllFragmentsFromDescription(const std::vector<GeneratorFragment>& genFrags) {
    std::vector<FragmentController*> result;
    DestroyAllFragments();
    if (PackingEngine* packing = PackingEngine::ActiveInstance())
        packing->ClearCurrentPacking();
    for (const GeneratorFragment& description : genFrags) {
        std::vector<int> hashes = description.IncludedTiles.Keys();
        if (hashes.empty())
            continue;
        FragmentController* fragment = CreateFragmentWithInitialTile(TileAt(hashes.front()));
        for (size_t i = 1; i < hashes.size(); ++i)
            fragment->AddPuzzleTile(TileAt(hashes[i]));
        fragment->SetTexture(CurrentPicture);
        result.push_back(fragment);
    }
    // A tile no new fragment took over would go with its old fragment at the end of the frame.
    for (PuzzleTile* tile : BoardTiles())
        if (FragmentController* owner = tile->InFragment(); owner && owner->GetSceneObject().IsDestroyPending())
            tile->RemoveFromFragment(owner);
    for (PuzzleTile* tile : BoardTiles())
        tile->SetSelectionStatus(false);
    return result;
}

FragmentController* PlaygroundController::CreateFragmentWithInitialTile(PuzzleTile* clickedTile) {
    engine::SceneObject* object = engine::SceneObject::Instantiate(*FragmentTemplate, &PuzzleRoot->GetTransform());
    FragmentController* fragment = object->GetComponent<FragmentController>();
    fragment->AddPuzzleTile(clickedTile);
    m_Fragments.Set(fragment, true);
    return fragment;
}

void PlaygroundController::LoadFragmentsForCurrentLevel() {
    if (LevelSerializationSystem* serialization = LevelSerializationSystem::ActiveInstance())
        serialization->LoadCurrentFragmentsFromFile(ProgressKeeper::Instance()->CurrentLevelFile());
    m_FragmentRenderPriority.clear();
    m_FragmentsOnBoard.Clear();
    for (FragmentController* fragment : Fragments())
        m_FragmentRenderPriority.emplace_back(fragment);
    UpdateFragmentRenderPriority();
}

void PlaygroundController::UpdateFragmentRenderPriority() {
    float step = PresentationSettings->FragmentZDeltaForPriority;
    int index = 0;
    for (const auto& ref : m_FragmentRenderPriority) {
        if (FragmentController* fragment = ref.Get()) {
            Vector3 p = fragment->GetTransform().Position();
            fragment->GetTransform().SetPosition({p.x, p.y, -step * static_cast<float>(index)});
        }
        ++index;
    }
}

void PlaygroundController::CenterFragmentsAroundTiles() {
    for (FragmentController* fragment : Fragments())
        fragment->CenterAroundTiles();
}

void PlaygroundController::LayoutFragmentsBasedOnAspect() {
    float aspect = static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    float factor = aspect > 0.55625f ? 1.15f : 1.0f;
    for (FragmentController* fragment : Fragments()) {
        Vector3 local = fragment->GetTransform().LocalPosition();
        fragment->GetTransform().SetLocalPosition({local.x * factor, local.y, local.z});
    }
}

void PlaygroundController::MoveFragmentsToStartPosition() {
    float minY = 10000, maxY = -10000, minZ = 10000;
    for (PuzzleTile* tile : BoardTiles()) {
        Vector3 p = tile->GetTransform().Position();
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        minZ = std::min(minZ, p.z);
    }
    float targetY = MainCamera->ViewportToWorldPoint({0, 1 - CenterFragmentTilesY, minZ}).y;
    float d = (minY + maxY) * 0.5f - targetY;
    for (FragmentController* fragment : Fragments())
        fragment->GetTransform().Translate({0, -d, 0});
}

void PlaygroundController::UpdateCurrentPicture() {
    for (PuzzleTile* tile : BoardTiles())
        tile->SetTexture(CurrentPicture);
    for (FragmentController* fragment : Fragments())
        fragment->SetTexture(CurrentPicture);
    if (FinalImage)
        FinalImage->GetMaterial().SetMainTexture(CurrentPicture);
    if (BottomController* bottom = BottomController::ActiveInstance())
        bottom->UpdateCurrentPicture();
}

void PlaygroundController::MorphIntoFinalTiles() {
    if (BevelCamera)
        BevelCamera->RenderAllFragments();
    if (FinalTileMat)
        FinalTileMat->SetMainTexture(CurrentPicture);
    if (FinalCenterTileMat)
        FinalCenterTileMat->SetMainTexture(CurrentPicture);
    for (FragmentController* fragment : Fragments())
        fragment->MorphIntoFinalTiles(FinalTileMat, FinalCenterTileMat);
}
