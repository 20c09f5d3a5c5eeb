#pragma once

#include "engine/Ref.h"
#include "engine/SceneSingleton.h"
#include "engine/ui/EventSystem.h"
#include "playground/FocusOrder.h"

namespace engine {
class OutlineGraphic;
class SceneObject;
} // namespace engine
class PlaygroundController;

// Play and the UI from the keyboard. Tab and Shift+Tab move the focus round the fragments beside
// the board, those on it, and the buttons a press can reach (FocusOrder); Enter or Space presses a
// button or picks the fragment up, the arrows move it cell by cell over the board, Enter or Space
// puts it down and Escape sends it back (KeyboardCarry). The focus is drawn as a ring over
// everything (FocusRing), from the first key on until a touch; each step is told to a screen
// reader (PlayAnnouncer). Keys typed into a text field are the field's.
class KeyboardPlay : public engine::SceneSingleton<KeyboardPlay> {
public:
    // Draws the ring; none draws nothing.
    engine::Ref<engine::OutlineGraphic> Ring;

    FragmentController* FocusedFragment() const { return m_Focus.Fragment.Get(); }
    engine::Selectable* FocusedControl() const { return m_Focus.Control.Get(); }
    // The keyboard has been used since the last touch: the ring shows.
    bool InUse() const { return m_InUse; }
    // A panel that opens takes the focus to its first control, while the keyboard is in use.
    void FocusFirstControlIn(const engine::SceneObject& panel);

protected:
    void Awake() override { s_ActiveInstance = this; }
    void Update() override;
    void LateUpdate() override;

private:
    // The board takes play, as it takes touches: not won, no panel or look at the picture over it.
    bool BoardTakesPlay(const PlaygroundController& playground) const;
    void Carry(PlaygroundController& playground);
    void Step(PlaygroundController& playground, int step);
    void Press(PlaygroundController& playground);
    void Focus(const FocusOrder::Target& target, const PlaygroundController& playground);
    void DrawRing(const PlaygroundController& playground);
    // The focused control as a press reaches it now, or the one that took its place; null when
    // neither is in reach.
    const engine::EventSystem::ControlOnScreen* FollowControl();

    FocusOrder::Target m_Focus;
    bool m_InUse = false;
    bool m_TypedLastFrame = false;
    std::vector<engine::EventSystem::ControlOnScreen> m_Reachable;
};
