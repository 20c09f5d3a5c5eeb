#pragma once

#include "engine/OrderedMap.h"
#include "engine/Ref.h"
#include "engine/SceneSingleton.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

#include <string>

class PlaygroundController;

// Turns the first touch into the playground's pointer events: a click on a tile, a release, and a
// move once a frame. Panels block all input by naming a reason while they are open. The wheel and a
// two-finger pinch zoom the playground; two fingers moving together, one finger dragged on empty
// space while zoomed in, and the mouse with its right or middle button pan it. The level in progress
// is kept as each gesture that moved the view comes to rest.
class InputManager : public engine::SceneSingleton<InputManager> {
public:
    void StartBlockingInput(const std::string& reason);
    void StopBlockingInput(const std::string& reason);
    bool IsInputBlocked() const { return !m_InputBlockReasons.Empty(); }
    // The pointer in screen pixels from the lower left; z is 0.
    engine::Vector3 GetScreenMousePos() const { return m_CurrentMousePosition; }
    engine::Vector3 GetWorldMousePos() const;

protected:
    void Awake() override { s_ActiveInstance = this; }
    void Update() override;

private:
    void ProcessMouseClick();
    void ProcessMouseUp();
    void ProcessMouseMove();
    void ProcessZoomStart();
    void ProcessZoom(float factor);
    void ProcessWheelZoom();
    void ProcessPinchZoom();
    void ProcessOneFingerPan();
    void ProcessMousePan();
    // Pans the playground by the world distance between two screen points.
    void PanBetween(engine::Vector2 from, engine::Vector2 to);
    // Keeps the level in progress once no gesture moves the view any more.
    void KeepViewOnceItRests(PlaygroundController& playground);

    engine::OrderedMap<std::string, bool> m_InputBlockReasons;
    engine::Vector3 m_CurrentMousePosition;
    // The first touch began on a tile: a second finger then leaves the board alone.
    bool m_FirstTouchOnTile = false;
    // The first touch began over an active UI control: it is the UI's alone, up to its release.
    bool m_FirstTouchOnUI = false;
    bool m_Pinching = false;
    float m_PinchStartDistance = 0;
    float m_PinchStartScale = 1;
    // Where the two fingers' midpoint was in the previous frame.
    engine::Vector2 m_PinchMidpoint;
    // The first touch began on empty space: while zoomed in, it pans the view.
    bool m_FirstTouchOnEmptySpace = false;
    engine::Vector2 m_PanPoint;
    // A zoom or pan since the level in progress was last kept.
    bool m_ViewMovedSinceKept = false;
};
