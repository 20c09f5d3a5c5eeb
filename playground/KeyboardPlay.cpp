/*
 * Turns key presses into focus changes, button presses and fragment carrying, and draws the focus
 * ring. Update handles a new touch first, then yields to text fields, then gives the keys to a
 * running carry, and only without one to Tab and the submit keys. The focus is a remembered target
 * that may go out of reach, so Press checks it against a newly built order and DrawRing follows it
 * on screen. LateUpdate leaves a flag about text editing for the next Update.
 */
#include "playground/KeyboardPlay.h"

#include "core/FragmentController.h"
#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/ScreenReader.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/OutlineGraphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "playground/FocusRing.h"
#include "playground/InputManager.h"
#include "playground/KeyboardCarry.h"
#include "playground/PlayAnnouncer.h"
#include "playground/PlaygroundController.h"

#include <algorithm>

using engine::Input;
using engine::KeyCode;
using engine::KeyModifiers;

namespace {

bool Pressed(KeyCode key) {
    return Input::GetKeyDown(key);
}

bool SubmitPressed() {
    return Pressed(KeyCode::Return) || Pressed(KeyCode::Space);
}

// Looks at the first touch alone; a second finger landing later does not count.
bool TouchBegan() {
    return Input::TouchCount() > 0 && Input::GetTouch(0).Phase == engine::TouchPhase::Began;
}

// A control's name for a screen reader: its own, or its caption's text.
std::string NameOf(const engine::Selectable& control) {
    if (!control.AccessibleName.empty())
        return control.AccessibleName;
    // A control with neither a name nor a caption gives an empty string.
    const engine::Text* caption = control.GetSceneObject().GetComponentInChildren<engine::Text>();
    return caption ? caption->GetText() : std::string();
}

} // namespace

// Climbs from each reachable control through its parents, and the first one found at or below the
// panel gets the focus. If none is, the focus stays where it was. Without the keyboard in use
// nothing is moved or announced.
void KeyboardPlay::FocusFirstControlIn(const engine::SceneObject& panel) {
    if (!m_InUse)
        return;
    for (const engine::EventSystem::ControlOnScreen& control : engine::EventSystem::ReachableControls())
        for (const engine::Transform* at = &control.Control->GetTransform(); at; at = at->Parent())
            if (&at->Owner() == &panel) {
                m_Focus = {nullptr, control.Control, control.Screen};
                engine::ScreenReader::Announce(NameOf(*control.Control));
                return;
            }
}

bool KeyboardPlay::BoardTakesPlay(const PlaygroundController& playground) const {
    if (playground.LevelIsComplete() || playground.CreationMode)
        return false;
    const InputManager* input = InputManager::ActiveInstance();
    // Without an input manager nothing can block the board, so it takes play.
    return !input || !input->IsInputBlocked();
}

void KeyboardPlay::Update() {
    PlaygroundController* playground = PlaygroundController::ActiveInstance();
    if (!playground || playground->CreationMode)
        return;
    KeyboardCarry carry(*playground);
    // A touch takes over from the keyboard: what the keys carried goes back first.
    if (TouchBegan()) {
        m_InUse = false;
        if (carry.Carried())
            carry.SendBack();
    }
    // A text field takes the keys, also the Return that ends its editing.
    if (engine::EventSystem::Focused() || m_TypedLastFrame)
        return;
    if (carry.Carried()) {
        Carry(*playground);
        return;
    }
    if (Input::GetKeyDown(KeyCode::Tab, KeyModifiers::None))
        Step(*playground, 1);
    else if (Input::GetKeyDown(KeyCode::Tab, KeyModifiers::Shift))
        Step(*playground, -1);
    else if (SubmitPressed())
        Press(*playground);
}

void KeyboardPlay::Carry(PlaygroundController& playground) {
    // While the board does not take play, the keys are ignored but the fragment stays carried, and
    // the carry goes on once the board takes play again.
    KeyboardCarry carry(playground);
    if (!BoardTakesPlay(playground))
        return;
    m_InUse = true;
    // Fetched before the put-down, which clears the carry; the fragment is still needed to find
    // the next one.
    FragmentController* fragment = carry.Carried();
    if (SubmitPressed()) {
        carry.PutDown();
        // On to the next fragment still to place, while the level goes on.
        if (!playground.LevelIsComplete() && playground.IsOnBoard(fragment))
            if (FragmentController* next = FocusOrder::NextBesideBoard(playground, *fragment))
                m_Focus = {next, nullptr, {}};
        return;
    }
    if (Pressed(KeyCode::Escape)) {
        carry.SendBack();
        return;
    }
    // Each difference is -1, 0 or 1, and opposite arrows pressed together cancel out. Right and Up
    // in the same frame give (1, 1), which is tried as one diagonal move.
    const int columns = Pressed(KeyCode::RightArrow) - Pressed(KeyCode::LeftArrow);
    const int rows = Pressed(KeyCode::UpArrow) - Pressed(KeyCode::DownArrow);
    if (columns || rows)
        carry.Move(columns, rows);
}

void KeyboardPlay::Step(PlaygroundController& playground, int step) {
    // The order is built anew for each step, so it follows fragments that have moved and panels
    // that have opened since the last one.
    m_InUse = true;
    Focus(FocusOrder::Step(FocusOrder::Of(playground, BoardTakesPlay(playground)), m_Focus, step),
          playground);
}

void KeyboardPlay::Press(PlaygroundController& playground) {
    // The remembered target may have become unreachable since it was focused, so it must still be
    // in the present order before anything is pressed or picked up.
    const std::vector<FocusOrder::Target> order = FocusOrder::Of(playground, BoardTakesPlay(playground));
    const bool reachable = std::any_of(order.begin(), order.end(),
                                       [&](const FocusOrder::Target& target) { return target.Is(m_Focus); });
    if (!reachable)
        return;
    m_InUse = true;
    if (engine::Selectable* control = m_Focus.Control.Get())
        control->OnSubmit();
    else if (FragmentController* fragment = m_Focus.Fragment.Get())
        KeyboardCarry(playground).PickUp(*fragment);
}

// Remembers the target and tells the screen reader about it; an empty target clears the focus
// silently.
void KeyboardPlay::Focus(const FocusOrder::Target& target, const PlaygroundController& playground) {
    m_Focus = target;
    if (const FragmentController* fragment = target.Fragment.Get())
        PlayAnnouncer(playground).Focused(*fragment);
    else if (const engine::Selectable* control = target.Control.Get())
        engine::ScreenReader::Announce(NameOf(*control));
}

void KeyboardPlay::LateUpdate() {
    m_TypedLastFrame = engine::EventSystem::Focused() != nullptr;
    if (const PlaygroundController* playground = PlaygroundController::ActiveInstance())
        DrawRing(*playground);
}

const engine::EventSystem::ControlOnScreen* KeyboardPlay::FollowControl() {
    // The list is kept in a member because the returned pointer points into it; the next call
    // replaces it and ends that pointer's validity.
    m_Reachable = engine::EventSystem::ReachableControls();
    for (const engine::EventSystem::ControlOnScreen& control : m_Reachable)
        if (control.Control == m_Focus.Control.Get()) {
            // The rectangle is refreshed while the control is in reach, so the search below has
            // its last known place. If that spanned 100 to 140 across, a replacement must cover
            // 120, and likewise in height.
            m_Focus.Screen = control.Screen;
            return &control;
        }
    // A switch that shows its other state in its place (sound on, sound off) keeps the focus there.
    for (const engine::EventSystem::ControlOnScreen& control : m_Reachable)
        if (control.Screen.Contains(m_Focus.Screen.Center())) {
            m_Focus = {nullptr, control.Control, control.Screen};
            return &control;
        }
    return nullptr;
}

void KeyboardPlay::DrawRing(const PlaygroundController& playground) {
    engine::OutlineGraphic* ring = Ring.Get();
    if (!ring)
        return;
    std::vector<engine::OutlineGraphic::Segment> segments;
    const float height = static_cast<float>(engine::Screen::Height());
    // At a height of 1080 the bright line is 3.6 wide and the dark one 9. Below 600 the minimum
    // applies, giving 2 and 5.
    ring->BrightWidth = std::max(2.0f, height / 300);
    ring->DarkWidth = ring->BrightWidth * 2.5f;
    if (m_InUse) {
        const FragmentController* fragment = m_Focus.Fragment.Get();
        const bool fragmentShown = fragment && fragment->GetSceneObject().ActiveInHierarchy() &&
                                   !playground.LevelIsComplete() && playground.MainCamera;
        if (fragmentShown)
            segments = FocusRing::AroundFragment(*fragment, *playground.MainCamera);
        else if (m_Focus.Control)
            if (const engine::EventSystem::ControlOnScreen* control = FollowControl())
                segments = FocusRing::AroundRect(control->Screen, ring->DarkWidth);
    }
    // Set even when empty, which removes the ring after a touch or when the focused target is not
    // shown.
    ring->SetSegments(std::move(segments));
}
