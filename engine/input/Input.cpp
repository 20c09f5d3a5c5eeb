/*
 * Turns raw events into a stable view of each frame. Post updates the pointers and adds to the
 * pending keys, scroll and pan; the first getter called in a frame runs Latch, which moves all
 * that into the frame's values, and later getters in that frame read the same values. Everything
 * lives in one static State without locking. Events posted after the latch show up in the next
 * frame that reads input.
 */
#include "engine/input/Input.h"

#include "engine/Time.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// A pointer between its down and the frame that reports its end.
struct Pointer {
    int64_t Id = 0;
    Vector2 DownPosition;
    Vector2 Position;
    bool Reported = false; // a frame has shown it begun
    bool Moved = false;    // moved since the frame last showed it
    bool Released = false; // up or cancelled, not yet shown
    bool Cancelled = false;
    bool Finished = false; // a frame has shown it ended
};

struct Key {
    KeyCode Code;
    KeyModifiers Modifiers;
};

struct State {
    std::vector<Pointer> Pointers;
    std::vector<Touch> Touches;
    std::vector<Key> PendingKeys;
    std::vector<Key> FrameKeys;
    float PendingScroll = 0;
    float FrameScroll = 0;
    Vector2 PendingPan;
    Vector2 FramePan;
    int LatchedFrame = -1;
};

State& S() {
    static State state;
    return state;
}

// Skips released pointers, so an id that goes down again before its old release was reported
// starts a second entry instead of reviving the first.
Pointer* FindHeld(int64_t id) {
    for (Pointer& pointer : S().Pointers)
        if (pointer.Id == id && !pointer.Released)
            return &pointer;
    return nullptr;
}

void Release(const InputEvent& event, bool cancelled) {
    Pointer* pointer = FindHeld(event.Pointer);
    if (!pointer)
        return;
    pointer->Released = true;
    pointer->Cancelled = cancelled;
    // A cancel event carries no real position, so the last known one stays.
    if (!cancelled)
        pointer->Position = event.Position;
}

// Gives a pointer one phase per frame, with the beginning before the end. Down at (10, 10), moved
// to (15, 10) and up at (20, 10) before any read gives Began at (10, 10), then Ended at (20, 10)
// in the next frame.
Touch Report(Pointer& pointer) {
    if (!pointer.Reported) {
        pointer.Reported = true;
        // Began shows the down position, so a move that already happened is kept for the next
        // frame to report.
        pointer.Moved = pointer.Position != pointer.DownPosition;
        return {pointer.Id, pointer.DownPosition, TouchPhase::Began};
    }
    if (pointer.Released) {
        pointer.Finished = true;
        return {pointer.Id, pointer.Position, pointer.Cancelled ? TouchPhase::Cancelled : TouchPhase::Ended};
    }
    TouchPhase phase = pointer.Moved ? TouchPhase::Moved : TouchPhase::Stationary;
    pointer.Moved = false;
    return {pointer.Id, pointer.Position, phase};
}

} // namespace

void Input::Post(const InputEvent& event) {
    State& s = S();
    switch (event.Type) {
    case InputEvent::Kind::PointerDown:
        // A second down for a pointer still held is ignored, which keeps one held entry per id.
        if (!FindHeld(event.Pointer))
            s.Pointers.push_back({event.Pointer, event.Position, event.Position});
        break;
    case InputEvent::Kind::PointerMove:
        if (Pointer* pointer = FindHeld(event.Pointer); pointer && pointer->Position != event.Position) {
            pointer->Position = event.Position;
            pointer->Moved = true;
        }
        break;
    case InputEvent::Kind::PointerUp:
        Release(event, false);
        break;
    case InputEvent::Kind::PointerCancel:
        Release(event, true);
        break;
    case InputEvent::Kind::KeyDown:
        s.PendingKeys.push_back({event.Key, event.Modifiers});
        break;
    case InputEvent::Kind::Scroll:
        s.PendingScroll += event.Scroll;
        break;
    case InputEvent::Kind::Pan:
        s.PendingPan = s.PendingPan + event.Position;
        break;
    }
}

void Input::Latch() {
    State& s = S();
    if (s.LatchedFrame == Time::FrameCount())
        return;
    s.LatchedFrame = Time::FrameCount();
    // Pointers reported as ended stay through that frame and leave here, before the new reports,
    // so an end is shown just once.
    std::erase_if(s.Pointers, [](const Pointer& pointer) { return pointer.Finished; });
    s.Touches.clear();
    for (Pointer& pointer : s.Pointers)
        s.Touches.push_back(Report(pointer));
    // The swap hands the new keys to the frame and lets the two vectors reuse their memory; the
    // old frame's keys land in the pending list and are cleared.
    s.FrameKeys.swap(s.PendingKeys);
    s.PendingKeys.clear();
    s.FrameScroll = s.PendingScroll;
    s.PendingScroll = 0;
    s.FramePan = s.PendingPan;
    s.PendingPan = {};
}

int Input::TouchCount() {
    Latch();
    return static_cast<int>(S().Touches.size());
}

Touch Input::GetTouch(int index) {
    Latch();
    // Throws std::out_of_range for a bad index; a negative one becomes a huge size_t and fails the
    // same way.
    return S().Touches.at(static_cast<size_t>(index));
}

bool Input::GetKeyDown(KeyCode key) {
    Latch();
    const auto& keys = S().FrameKeys;
    return std::any_of(keys.begin(), keys.end(), [key](const Key& down) { return down.Code == key; });
}

bool Input::GetKeyDown(KeyCode key, KeyModifiers modifiers) {
    Latch();
    const auto& keys = S().FrameKeys;
    return std::any_of(keys.begin(), keys.end(),
                       [&](const Key& down) { return down.Code == key && down.Modifiers == modifiers; });
}

float Input::ScrollDelta() {
    Latch();
    return S().FrameScroll;
}

Vector2 Input::PanDelta() {
    Latch();
    return S().FramePan;
}

void Input::Reset() {
    // This also puts LatchedFrame back to -1, so the next read latches again even within the same
    // frame.
    S() = State();
}

} // namespace engine
