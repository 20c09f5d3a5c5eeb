#include "app/Autoplay.h"

#include "app/MainSceneUI.h"
#include "core/FragmentController.h"
#include "core/PresentationSettings.h"
#include "core/PuzzleTile.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/SceneObject.h"
#include "engine/platform/TouchInjector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "levels/ProgressKeeper.h"
#include "playground/InputManager.h"
#include "playground/LevelCompletion.h"
#include "playground/PlaygroundController.h"
#include "shell/LoadingSceneController.h"
#include "shell/UIManager.h"

#include <string>

using engine::InputEvent;
using engine::Vector2;
using engine::Vector3;

namespace {

// A finger of its own, so that a real mouse does not interfere.
constexpr int64_t kFinger = 7001;
constexpr int kDragFrames = 8;
// Frames a new level may take to lay out its fragments.
constexpr int kSetupFrames = 10;
// Failed pick-ups or put-downs per fragment before giving up on a level.
constexpr int kMissesPerFragment = 3;
// Frames a press of the next-level button may take to bring the next level, and presses tried.
constexpr int kNextLevelFrames = 30;
constexpr int kNextLevelPresses = 3;

bool IsHome(const FragmentController& fragment) {
    return fragment.PuzzleStatus() == PuzzleStatus::LayingOnBoard && LevelCompletion::TilesAreHome(fragment);
}

Vector2 ToScreen(const PlaygroundController& playground, Vector3 world) {
    return playground.MainCamera->WorldToScreenPoint(world).XY();
}

// Where the centre of a tile's home cell lies in the world now.
Vector3 HomeCentre(const PlaygroundController& playground, const PuzzleTile& tile) {
    Vector3 cell = playground.Geometry().CellCentre(tile.FinalBoardX, tile.FinalBoardY);
    return playground.PuzzleRoot->GetTransform().TransformPoint(cell);
}

// The centre, in screen pixels, of the end panel's next-level button that shows; none when no
// such button can be pressed.
std::optional<Vector2> NextLevelButtonOnScreen() {
    UIManager* ui = UIManager::ActiveInstance();
    if (!ui || !ui->EndLevelPanel)
        return std::nullopt;
    for (engine::Button* button : ui->EndLevelPanel->GetComponentsInChildren<engine::Button>()) {
        auto* rect = button->GetComponent<engine::RectTransform>();
        auto* canvas = button->GetSceneObject().GetComponentInParent<engine::Canvas>();
        if (button->GetSceneObject().Name() != MainSceneUI::kNextLevelButton || !button->IsInteractive() ||
            !rect || !canvas)
            continue;
        return rect->CanvasRect().Center() * canvas->ScaleFactor() + canvas->PixelSize() / 2;
    }
    return std::nullopt;
}

} // namespace

Autoplay::Autoplay(std::optional<int> levels) : m_Levels(levels) {
    m_Hook = engine::Application::AddHook(engine::Application::Phase::BeforeUpdate, [this] { Step(); });
}

Autoplay::~Autoplay() {
    engine::Application::RemoveHook(m_Hook);
}

void Autoplay::Step() {
    // A person sees the board only once the loading canvas has faded out.
    if (m_Failed || LoadingSceneController::Instance())
        return;
    PlaygroundController* playground = PlaygroundController::ActiveInstance();
    if (!playground || playground->MakingPuzzle() || (m_Hold && m_Hold()))
        return;
    if (m_Playground != playground)
        StartLevel(*playground);
    if (m_Stage == Stage::Done)
        return;
    if (playground->LevelIsComplete() && m_Stage <= Stage::Settle)
        m_Stage = Stage::Finish;
    switch (m_Stage) {
    case Stage::Pick:
        Pick(*playground);
        break;
    case Stage::Hold:
        Hold(*playground);
        break;
    case Stage::Drag:
        Drag();
        break;
    case Stage::Release:
        Release();
        break;
    case Stage::Settle:
        Settle(*playground);
        break;
    case Stage::Finish:
        Finish(*playground);
        break;
    case Stage::Press:
        Press();
        break;
    case Stage::Unpress:
        Unpress();
        break;
    case Stage::AwaitNextLevel:
        AwaitNextLevel();
        break;
    case Stage::Done:
        break;
    }
}

void Autoplay::StartLevel(PlaygroundController& playground) {
    m_Playground = &playground;
    m_Stage = Stage::Pick;
    m_IdleFrames = 0;
    m_Misses = 0;
}

// Presses the centre of a tile of the first fragment that is not home.
void Autoplay::Pick(PlaygroundController& playground) {
    for (FragmentController* fragment : playground.Fragments()) {
        if (IsHome(*fragment) || fragment->PuzzleCount() == 0)
            continue;
        PuzzleTile* tile = fragment->AnyPuzzle();
        m_Fragment = fragment;
        m_From = ToScreen(playground, tile->GetTransform().Position());
        engine::TouchInjector::Post(InputEvent::Down(kFinger, m_From));
        m_Stage = Stage::Hold;
        return;
    }
    // The setup lays the fragments out in the first frame; a level that never has any cannot be won.
    if (++m_IdleFrames > kSetupFrames)
        Fail("the level has no fragment that can be moved home");
}

// The click has picked up a fragment (maybe another one lying on top): aim its tiles at their cells.
void Autoplay::Hold(PlaygroundController& playground) {
    FragmentController* held = playground.ActiveFragment();
    InputManager* input = InputManager::ActiveInstance();
    if (!held || !input) {
        engine::TouchInjector::Post(InputEvent::Up(kFinger, m_From));
        m_Fragment = nullptr;
        ++m_Misses;
        m_Stage = Stage::Settle;
        return;
    }
    m_Fragment = held;
    PuzzleTile* tile = held->AnyPuzzle();
    Vector3 pointer = input->GetWorldMousePos();
    Vector3 shift = HomeCentre(playground, *tile) - tile->GetTransform().Position();
    m_To = ToScreen(playground, pointer + Vector3(shift.x, shift.y, 0));
    m_DragFrame = 0;
    m_Stage = Stage::Drag;
}

void Autoplay::Drag() {
    ++m_DragFrame;
    float t = static_cast<float>(m_DragFrame) / static_cast<float>(kDragFrames);
    engine::TouchInjector::Post(InputEvent::Move(kFinger, m_From + (m_To - m_From) * t));
    if (m_DragFrame == kDragFrames)
        m_Stage = Stage::Release;
}

void Autoplay::Release() {
    engine::TouchInjector::Post(InputEvent::Up(kFinger, m_To));
    m_Stage = Stage::Settle;
}

void Autoplay::Settle(PlaygroundController& playground) {
    if (FragmentController* fragment = m_Fragment.Get(); fragment && !IsHome(*fragment))
        ++m_Misses;
    m_Fragment = nullptr;
    if (m_Misses > kMissesPerFragment * playground.FragmentsCount()) {
        Fail("fragments keep failing to go home");
        return;
    }
    m_Stage = Stage::Pick;
}

void Autoplay::Finish(PlaygroundController& playground) {
    const PresentationSettings& settings = *playground.PresentationSettings;
    float duration = 1 / settings.FinalMergeAnimSpeed + 1 / settings.FinalImageAnimSpeed;
    if (playground.EndLevelAnimTime() < duration)
        return;
    ++m_LevelsCompleted;
    if (m_Levels && m_LevelsCompleted >= *m_Levels) {
        m_Stage = Stage::Done;
        engine::Application::Quit();
        return;
    }
    m_Presses = 0;
    m_Stage = Stage::Press;
}

// A touch that goes down on the button in one frame and comes up on it in the next is a click.
void Autoplay::Press() {
    std::optional<Vector2> point = NextLevelButtonOnScreen();
    if (!point) {
        Fail("no next-level button shows on the end panel");
        return;
    }
    m_ButtonPoint = *point;
    engine::Log::Info("Autoplay: pressing the next-level button at " + engine::NumberText::Format(point->x) +
                      ", " + engine::NumberText::Format(point->y));
    engine::TouchInjector::Post(InputEvent::Down(kFinger, m_ButtonPoint));
    m_Stage = Stage::Unpress;
}

void Autoplay::Unpress() {
    engine::TouchInjector::Post(InputEvent::Up(kFinger, m_ButtonPoint));
    m_WaitFrames = 0;
    m_Stage = Stage::AwaitNextLevel;
}

// Waits for the next level's playground, which StartLevel takes up; presses again if none comes.
void Autoplay::AwaitNextLevel() {
    if (++m_WaitFrames <= kNextLevelFrames)
        return;
    if (++m_Presses >= kNextLevelPresses)
        Fail("the next-level button does not lead to the next level");
    else
        m_Stage = Stage::Press;
}

void Autoplay::Fail(const char* why) {
    engine::Log::Error(
        std::string("Autoplay: ") + why + " (level " +
        std::to_string(ProgressKeeper::Instance() ? ProgressKeeper::Instance()->CurrentLevel() : 0) + ")");
    m_Failed = true;
    m_Stage = Stage::Done;
    engine::Application::Quit();
}
