/*
 * Turns touches and typed text into calls on UI controls, with one static state holding the press
 * being followed and the focused field. A frame first ends or cancels the followed press, then may
 * start one from the first touch, and last feeds the keyboard to the field. A point is resolved by
 * testing graphics from the front backwards and then searching upward from the one hit for its
 * control.
 */
#include "engine/ui/EventSystem.h"

#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/platform/TextInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"

#include <vector>

namespace engine {

namespace {

struct State {
    Ref<Selectable> Pressed;
    // Meaningful only while PressActive is true; ending a press leaves the old id here.
    std::int64_t Finger = 0;
    // Also true for a press that landed on no control, in which case Pressed is null.
    bool PressActive = false;
    Ref<InputField> Focused;
    // Kept apart from Focused because a field can vanish without SetFocus running, and text input
    // must still be stopped then.
    bool TextInputStarted = false;
    // Reused by every hit test (main thread only).
    std::vector<const Canvas*> Canvases;
    std::vector<CanvasRenderer::Item> Items;
};

State& S() {
    static State state;
    return state;
}

// Walks the list backwards because what is drawn last lies on top. Graphics that are not raycast
// targets let the point through to those beneath.
Graphic* HitIn(const Canvas& canvas, Vector2 screen) {
    State& s = S();
    s.Items.clear();
    CanvasRenderer::Collect(canvas, s.Items);
    const Vector2 point = canvas.ScreenToCanvasPoint(screen);
    for (auto item = s.Items.rbegin(); item != s.Items.rend(); ++item)
        if (item->Target->RaycastTarget && item->Placement.CanvasRect().Contains(point))
            return item->Target;
    return nullptr;
}

// A canvas rectangle in screen pixels: pixel = canvas point × scale factor + half the pixel size.
Rect ToScreen(const Canvas& canvas, Rect area) {
    // The inverse of ScreenToCanvasPoint: at scale 2 on 800 by 600 pixels, x = -100 becomes 200
    // and a width of 50 becomes 100.
    const float scale = canvas.ScaleFactor();
    const Vector2 half = canvas.PixelSize() / 2;
    return {area.x * scale + half.x, area.y * scale + half.y, area.width * scale, area.height * scale};
}

void AddReachable(const Canvas& canvas, std::vector<EventSystem::ControlOnScreen>& out) {
    // Must not be the shared list: ControlAt below runs HitIn, which clears and refills that one
    // during this loop.
    std::vector<CanvasRenderer::Item> items;
    CanvasRenderer::Collect(canvas, items);
    for (const CanvasRenderer::Item& item : items) {
        if (!item.Target->RaycastTarget)
            continue;
        Selectable* control = item.Target->GetSceneObject().GetComponentInParent<Selectable>();
        if (!control || !control->IsInteractive())
            continue;
        bool known = false;
        // Several graphics can lead to the same control. The first whose centre resolves back to
        // it supplies the rectangle, and the later ones are skipped.
        for (const EventSystem::ControlOnScreen& seen : out)
            known = known || seen.Control == control;
        const Rect screen = ToScreen(canvas, item.Placement.CanvasRect());
        if (!known && EventSystem::ControlAt(screen.Center()) == control)
            out.push_back({control, screen});
    }
}

} // namespace

std::vector<EventSystem::ControlOnScreen> EventSystem::ReachableControls() {
    std::vector<ControlOnScreen> controls;
    // A local list for the same reason: the hit tests inside AddReachable refill the shared
    // Canvases.
    std::vector<const Canvas*> overlays;
    CanvasRenderer::OverlayCanvases(overlays);
    for (const Canvas* canvas : overlays)
        AddReachable(*canvas, controls);
    for (const Canvas* canvas : Canvas::AllCanvases())
        if (canvas->IsRootCanvas() && canvas->RenderMode == CanvasRenderMode::ScreenSpaceCamera &&
            canvas->WorldCamera)
            AddReachable(*canvas, controls);
    return controls;
}

bool EventSystem::PressIsTouch() {
    return S().PressActive && S().Finger != InputEvent::kMousePointer;
}

void EventSystem::ProcessFrame() {
    State& s = S();
    bool tracked = false;
    const int count = Input::TouchCount();
    // The loop stops once the press has ended, so a release is delivered only once.
    for (int i = 0; i < count && s.PressActive; ++i) {
        const Touch touch = Input::GetTouch(i);
        if (touch.FingerId != s.Finger)
            continue;
        tracked = true;
        if (touch.Phase == TouchPhase::Ended)
            PointerUp(touch.Position);
        else if (touch.Phase == TouchPhase::Cancelled)
            PointerCancel();
    }
    // The finger is no longer reported, so no release will come for it; without this the control
    // would stay pressed.
    if (s.PressActive && !tracked)
        PointerCancel();
    // Comes after the release handling, so when one touch ends and another begins in the same
    // frame, the old control is let go before the new one is pressed.
    if (count > 0) {
        const Touch first = Input::GetTouch(0);
        if (first.Phase == TouchPhase::Began)
            PointerDown(first.FingerId, first.Position);
    }
    FeedFocusedField();
}

Graphic* EventSystem::GraphicAt(Vector2 screen) {
    State& s = S();
    CanvasRenderer::OverlayCanvases(s.Canvases);
    for (auto canvas = s.Canvases.rbegin(); canvas != s.Canvases.rend(); ++canvas)
        if (Graphic* hit = HitIn(**canvas, screen))
            return hit;
    // Then camera canvases over the world, then those behind it; the world itself stops no press.
    for (const bool behind : {false, true})
        for (const Canvas* canvas : Canvas::AllCanvases())
            if (canvas->IsRootCanvas() && canvas->RenderMode == CanvasRenderMode::ScreenSpaceCamera &&
                canvas->WorldCamera && canvas->DrawBehindObjects == behind)
                if (Graphic* hit = HitIn(*canvas, screen))
                    return hit;
    return nullptr;
}

Selectable* EventSystem::ControlAt(Vector2 screen) {
    Graphic* hit = GraphicAt(screen);
    if (!hit)
        return nullptr;
    // The topmost graphic decides. If it has no control, or a disabled one, the answer is null and
    // nothing beneath it is tried, which is how a panel shields what it covers.
    Selectable* control = hit->GetSceneObject().GetComponentInParent<Selectable>();
    return control && control->IsInteractive() ? control : nullptr;
}

Selectable* EventSystem::Pressed() {
    return S().PressActive ? S().Pressed.Get() : nullptr;
}

InputField* EventSystem::Focused() {
    return S().Focused.Get();
}

void EventSystem::SetFocus(InputField* field) {
    State& s = S();
    InputField* previous = s.Focused.Get();
    // Also taken when null is passed after the focused field has gone; FeedFocusedField then stops
    // the text input.
    if (previous == field)
        return;
    // Stored before any call to a field, so code run by Refresh or NotifyEndEdit already sees the
    // new focus. Going straight from one field to another keeps text input running.
    s.Focused = field;
    if (field) {
        TextInput::Take(); // typed before the focus came: not for this field
        if (!s.TextInputStarted)
            TextInput::Start();
        s.TextInputStarted = true;
        field->Refresh();
    } else if (s.TextInputStarted) {
        TextInput::Stop();
        s.TextInputStarted = false;
    }
    if (previous)
        previous->NotifyEndEdit();
}

// Clears the state only: no control or field is notified, and TextInput is not stopped.
void EventSystem::Reset() {
    S().Pressed = nullptr;
    S().PressActive = false;
    S().Focused = nullptr;
    S().TextInputStarted = false;
}

void EventSystem::PointerDown(std::int64_t finger, Vector2 screen) {
    State& s = S();
    Selectable* control = ControlAt(screen);
    // Done before OnPointerDown, so a focus taken in that call is not cleared again straight away.
    if (InputField* focused = Focused(); focused && control != focused)
        SetFocus(nullptr);
    s.PressActive = true;
    s.Finger = finger;
    s.Pressed = control;
    if (control)
        control->OnPointerDown();
}

void EventSystem::PointerUp(Vector2 screen) {
    State& s = S();
    // The press is cleared before the control is called, so Pressed() is already null inside
    // OnPointerUp.
    s.PressActive = false;
    Selectable* pressed = s.Pressed.Get();
    s.Pressed = nullptr;
    // True only when the release is over the same control; sliding off before letting go passes
    // false.
    if (pressed)
        pressed->OnPointerUp(ControlAt(screen) == pressed);
}

void EventSystem::PointerCancel() {
    State& s = S();
    s.PressActive = false;
    Selectable* pressed = s.Pressed.Get();
    s.Pressed = nullptr;
    if (pressed)
        pressed->OnPointerUp(false);
}

void EventSystem::FeedFocusedField() {
    State& s = S();
    InputField* field = Focused();
    // A field that stops being interactive while focused loses the focus before it can receive
    // this frame's text.
    if (field && !field->IsInteractive()) {
        SetFocus(nullptr);
        field = nullptr;
    }
    if (!field) {
        // The focused field went away without ending its editing (destroyed with its scene).
        if (s.TextInputStarted) {
            TextInput::Stop();
            s.TextInputStarted = false;
        }
        // Discards what was typed with no field focused, so that it does not pile up for a later
        // one.
        TextInput::Take();
        return;
    }
    // Text goes in before the keys are handled, so characters arriving in the same frame as Return
    // are still part of the edit it ends.
    if (const std::string typed = TextInput::Take(); !typed.empty())
        field->Insert(typed);
    if (Input::GetKeyDown(KeyCode::A, KeyModifiers::Control))
        field->SelectAll();
    if (Input::GetKeyDown(KeyCode::Backspace))
        field->DeleteBackward();
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Escape))
        field->DeactivateInputField();
}

} // namespace engine
