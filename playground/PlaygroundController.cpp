#include "playground/PlaygroundController.h"

#include "authoring/PackingEngine.h"
#include "core/FragmentController.h"
#include "core/GeneratorFragment.h"
#include "core/PuzzleTile.h"
#include "engine/LiveRefs.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "levels/LevelSerializationSystem.h"
#include "levels/ProgressKeeper.h"
#include "playground/InputManager.h"
#include "presentation/BackBoardController.h"
#include "presentation/BackgroundController.h"
#include "presentation/BoardLightController.h"
#include "presentation/BottomController.h"
#include "presentation/PresentationSettings.h"
#include "presentation/RawCameraController.h"
#include "services/AnalyticsManager.h"
#include "shell/AudioManager.h"
#include "shell/UIManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

using engine::Vector3;

namespace {

constexpr float kMinZoomScale = 0.2f;
constexpr float kMaxZoomScale = 3.0f;
// How far above the finger a fragment from beside the board is held on a phone.
constexpr float kMobileLiftY = 0.6f;

// Plays one of the audio settings' sounds, when there is an audio manager.
template <typename Sound>
void PlayAudio(Sound AudioSettings::*sound, float pitch) {
    if (AudioManager* audio = AudioManager::Instance(); audio && audio->Settings)
        audio->PlaySound(audio->Settings.get()->*sound, pitch);
}

} // namespace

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
    return engine::LiveKeys(m_Fragments);
}

std::vector<PuzzleTile*> PlaygroundController::BoardTiles() const {
    return engine::LiveValues(m_PositionToTile);
}

PuzzleTile* PlaygroundController::TileAt(int hash) const {
    const auto* found = m_PositionToTile.Find(hash);
    return found ? found->Get() : nullptr;
}

void PlaygroundController::LoadTextureForCurrentLevel() {
    CurrentPicture = ProgressKeeper::Instance()->CurrentLevelTexture();
}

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
            object->GetTransform().SetLocalPosition(
                {static_cast<float>(x) - static_cast<float>(BoardSizeX) * 0.5f + 0.5f,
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
        if (FragmentController* owner = tile->InFragment();
            owner && owner->GetSceneObject().IsDestroyPending())
            tile->RemoveFromFragment(owner);
    for (PuzzleTile* tile : BoardTiles())
        tile->SetSelectionStatus(false);
    return result;
}

FragmentController* PlaygroundController::CreateFragmentWithInitialTile(PuzzleTile* clickedTile) {
    engine::SceneObject* object =
        engine::SceneObject::Instantiate(*FragmentTemplate, &PuzzleRoot->GetTransform());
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

FragmentController* PlaygroundController::ActiveFragment() const {
    return m_GameplayActiveFragment.Get();
}

std::vector<FragmentController*> PlaygroundController::FragmentRenderPriority() const {
    std::vector<FragmentController*> fragments;
    for (const auto& ref : m_FragmentRenderPriority)
        if (FragmentController* fragment = ref.Get())
            fragments.push_back(fragment);
    return fragments;
}

bool PlaygroundController::IsOnBoard(const FragmentController* fragment) const {
    return m_FragmentsOnBoard.Contains(fragment);
}

Vector3 PlaygroundController::PointerWorldPosition() const {
    InputManager* input = InputManager::ActiveInstance();
    return input ? input->GetWorldMousePos() : Vector3();
}

void PlaygroundController::OnTileClicked(PuzzleTile* clickedTile) {
    // Creation mode edits fragments cell by cell instead; a free tile in play has nothing to pick up.
    if (CreationMode || !clickedTile)
        return;
    if (FragmentController* fragment = clickedTile->InFragment())
        TakeFragmentOfBoardOrOutside(*fragment);
}

void PlaygroundController::TakeFragmentOfBoardOrOutside(FragmentController& fragment) {
    PlayAudio(&AudioSettings::DragStart, engine::Random::Range(0.9f, 1.1f));
    m_GameplayLastPositionWasOnBoard = m_FragmentsOnBoard.Remove(&fragment);
    m_GameplayActiveFragment = &fragment;
    engine::Transform& transform = fragment.GetTransform();
    m_GameplayLastPositionOfActiveFragment = transform.Position();
    transform.SetLocalScale(Vector3::One());
    Vector3 pointer = PointerWorldPosition();
    Vector3 position = transform.Position();
    m_GameplayInitialMouseOffsetToFragment = {pointer.x - position.x, pointer.y - position.y, 0};
    if (engine::Input::IsMobilePlatform() && !m_GameplayLastPositionWasOnBoard)
        m_GameplayInitialMouseOffsetToFragment.y -= kMobileLiftY;
    fragment.SetPuzzleStatus(PuzzleStatus::Dragged);
    m_FragmentRenderPriority.remove(&fragment);
    m_FragmentRenderPriority.emplace_back(&fragment);
    UpdateFragmentRenderPriority();
}

void PlaygroundController::OnMouseMove() {
    Vector3 pointer = PointerWorldPosition();
    if (FragmentController* fragment = m_GameplayActiveFragment.Get()) {
        const Vector3& offset = m_GameplayInitialMouseOffsetToFragment;
        Vector3 position = fragment->GetTransform().Position();
        fragment->GetTransform().SetPosition(
            {pointer.x - offset.x, pointer.y - offset.y, position.z - offset.z});
    }
    std::vector<FragmentController*> fragments = Fragments();
    BackBoardController* backBoard = BackBoardController::ActiveInstance();
    BoardLightController* lights = BoardLightController::ActiveInstance();
    bool onBoard = backBoard && backBoard->UpdateShadowForFragments(fragments);
    bool onLights = lights && lights->UpdateShadowForFragments(fragments);
    AudioManager* audio = AudioManager::Instance();
    if (m_SuppressDragSoundTime > 0 || !(onBoard || onLights) || !audio || !audio->Settings)
        return;
    PlayAudio(onBoard ? &AudioSettings::DragOnBoard : &AudioSettings::DragOutsideBoard,
              engine::Random::Range(0.95f, 1.05f));
    m_SuppressDragSoundTime = audio->Settings->NextDragSoundInterval;
}

void PlaygroundController::OnMouseUp() {
    if (FragmentController* fragment = m_GameplayActiveFragment.Get()) {
        if (AllPuzzlesAreInsideBoard(*fragment)) {
            if (CanPutDownFragmentNow(*fragment))
                PutFragmentOnBoardNow(false);
            else
                RevertPuzzlePositionAfterDragging();
        } else if (AnyPuzzleInsideBoard(*fragment)) {
            RevertPuzzlePositionAfterDragging();
        } else {
            PutFragmentOutsideBoardNow(false);
        }
        m_GameplayActiveFragment = nullptr;
    }
    if (AudioManager* audio = AudioManager::Instance())
        audio->StopDraggingSound();
}

bool PlaygroundController::AllPuzzlesAreInsideBoard(const FragmentController& fragment) const {
    for (const PuzzleTile* tile : fragment.GetAllTiles())
        if (!m_PositionToTile.Contains(tile->CurrentBoardHash()))
            return false;
    return true;
}

bool PlaygroundController::AnyPuzzleInsideBoard(const FragmentController& fragment) const {
    for (const PuzzleTile* tile : fragment.GetAllTiles())
        if (m_PositionToTile.Contains(tile->CurrentBoardHash()))
            return true;
    return false;
}

bool PlaygroundController::CanPutDownFragmentNow(const FragmentController& fragment) const {
    std::unordered_set<int> taken;
    for (const auto& entry : m_FragmentsOnBoard)
        if (const FragmentController* placed = entry.Key.Get())
            for (const PuzzleTile* tile : placed->GetAllTiles())
                taken.insert(tile->CurrentBoardHash());
    for (const PuzzleTile* tile : fragment.GetAllTiles())
        if (taken.contains(tile->CurrentBoardHash()))
            return false;
    return true;
}

void PlaygroundController::PutFragmentOnBoardNow(bool isReverting) {
    FragmentController* fragment = m_GameplayActiveFragment.Get();
    fragment->AlignPositionToCurrentBackQuads();
    fragment->GetTransform().SetLocalScale(Vector3::One());
    fragment->SetPuzzleStatus(PuzzleStatus::LayingOnBoard);
    m_FragmentsOnBoard.Set(fragment, true);
    if (BoardIsComplete()) {
        CompleteLevel();
        return;
    }
    if (isReverting)
        PlayAudio(&AudioSettings::WrongPlacement, 1);
    else
        PlayAudio(&AudioSettings::PlacedOnBoard, engine::Random::Range(0.9f, 1.1f));
}

void PlaygroundController::PutFragmentOutsideBoardNow(bool isReverting) {
    FragmentController* fragment = m_GameplayActiveFragment.Get();
    float scale = PresentationSettings->OutsideBoardScale;
    fragment->GetTransform().SetLocalScale({scale, scale, scale});
    fragment->SetPuzzleStatus(PuzzleStatus::LayingOutsideBoard);
    PlayAudio(isReverting ? &AudioSettings::WrongPlacement : &AudioSettings::PlacedOutsideBoard, 1);
}

void PlaygroundController::RevertPuzzlePositionAfterDragging() {
    m_GameplayActiveFragment->GetTransform().SetPosition(m_GameplayLastPositionOfActiveFragment);
    if (m_GameplayLastPositionWasOnBoard)
        PutFragmentOnBoardNow(true);
    else
        PutFragmentOutsideBoardNow(true);
    // The put-down above already played one wrong-placement clip; a send-back plays two.
    PlayAudio(&AudioSettings::WrongPlacement, 1);
}

void PlaygroundController::OnZoomStart() {
    m_ScaleOnZoomStart = GetTransform().LocalScale().x;
}

void PlaygroundController::OnZoom(float factor) {
    float s = std::clamp(m_ScaleOnZoomStart + factor, kMinZoomScale, kMaxZoomScale);
    GetTransform().SetLocalScale({s, s, s});
    RecomputeBoardRectangle(s);
}

// Treats the playground's local space as the world and the puzzle root as lying at its origin.
void PlaygroundController::RecomputeBoardRectangle(float s) {
    Vector3 min{10000, 10000, 10000}, max{-10000, -10000, -10000};
    Vector3 l = GetTransform().LocalPosition();
    for (const PuzzleTile* tile : BoardTiles()) {
        float cx =
            (static_cast<float>(tile->FinalBoardX) - static_cast<float>(BoardSizeX) * 0.5f + 0.5f) * s + l.x;
        float cy =
            (static_cast<float>(tile->FinalBoardY) - static_cast<float>(BoardSizeY) * 0.5f + 0.5f) * s + l.y;
        min = Vector3::Min(min, {cx - s * 0.5f, cy - s * 0.5f, 0});
        max = Vector3::Max(max, {cx + s * 0.5f, cy + s * 0.5f, 0});
    }
    BoardMinWorldCoords = min;
    BoardMaxWorldCoords = max;
}

bool PlaygroundController::BoardIsComplete() const {
    for (const FragmentController* fragment : Fragments())
        for (const PuzzleTile* tile : fragment->GetAllTiles())
            if (tile->CurrentBoardHash() != tile->FinalBoardHash())
                return false;
    return true;
}

void PlaygroundController::CompleteLevel() {
    m_LevelIsComplete = true;
    ProgressKeeper* progress = ProgressKeeper::Instance();
    if (progress)
        progress->OnLevelComplete();
    if (UIManager* ui = UIManager::ActiveInstance())
        ui->ShowEndLevelPanel();
    if (BottomController* bottom = BottomController::ActiveInstance())
        bottom->SetCornerQuadsVisible(true);
    if (AnalyticsManager* analytics = AnalyticsManager::Instance(); analytics && progress)
        analytics->OnGameplayEnded(true, progress->CurrentLevel(), progress->CurrentLevelFile());
    PlayAudio(&AudioSettings::GameWon, 1);
}

float PlaygroundController::EaseInOutCubic(float x) {
    if (x < 0.5f)
        return 4 * x * x * x;
    float u = 2 - 2 * x;
    return 1 - u * u * u / 2;
}

float PlaygroundController::EaseInOutSine(float x) {
    return -(std::cos(std::numbers::pi_v<float> * x) - 1) / 2;
}

void PlaygroundController::Update() {
    if (m_SuppressDragSoundTime > 0)
        m_SuppressDragSoundTime -= engine::Time::UnscaledDeltaTime();
    if (engine::Input::GetKeyDown(engine::KeyCode::D)) {
        DebugMode = !DebugMode;
        LevelTestingMode = DebugMode;
    }
    if (m_LevelIsComplete)
        RunEndLevelAnimationStep();
    if (CreationMode)
        UpdateCurrentPicture();
}

void PlaygroundController::RunEndLevelAnimationStep() {
    const ::PresentationSettings& settings = *PresentationSettings;
    float t = m_EndLevelAnimTime + engine::Time::UnscaledDeltaTime();
    m_EndLevelAnimTime = t;
    FadeOutlines(std::clamp(1 - t * settings.FinalMergeAnimSpeed, 0.0f, 1.0f));
    float p = std::clamp(settings.FinalImageAnimSpeed * (t - 1 / settings.FinalMergeAnimSpeed), 0.0f, 1.0f);
    ZoomTowardsScreenWidth(std::clamp(EaseInOutCubic(p), 0.0f, 1.0f));
}

// All fragments come to one depth; once the outlines have nearly gone the whole picture replaces them.
void PlaygroundController::FadeOutlines(float f) {
    std::vector<FragmentController*> fragments = Fragments();
    for (FragmentController* fragment : fragments) {
        Vector3 p = fragment->GetTransform().Position();
        fragment->GetTransform().SetPosition({p.x, p.y, 0});
        fragment->SetNewOutline({f * 0.02f, f * 0.2f, f, 0});
    }
    if (f > 0.1f)
        return;
    for (FragmentController* fragment : fragments)
        fragment->GetSceneObject().SetActive(false);
    if (FinalImage)
        FinalImage->GetSceneObject().SetActive(true);
}

// At e = 1 the board's width is 95 % of the visible width.
void PlaygroundController::ZoomTowardsScreenWidth(float e) {
    if (!MainCamera)
        return;
    float target =
        MainCamera->Aspect() * (2 * MainCamera->OrthographicSize / static_cast<float>(BoardSizeX)) * 0.95f;
    float start = PresentationSettings->BoardScale;
    float s = start + e * (target - start);
    GetTransform().SetLocalScale({s, s, s});
}
