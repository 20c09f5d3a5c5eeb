#include "playground/InputManager.h"

#include "core/GameLayers.h"

#include "core/PresentationSettings.h"
#include "core/PuzzleTile.h"
#include "engine/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/EventSystem.h"
#include "playground/LevelLayoutKeeper.h"
#include "playground/PlaygroundController.h"

#include <cmath>
#include <utility>

using engine::Input;
using engine::TouchPhase;
using engine::Vector3;

namespace {

constexpr float kRayLength = 1000;
// One wheel notch zooms by a tenth.
constexpr float kWheelZoomPerNotch = 1.1f;

} // namespace

void InputManager::StartBlockingInput(const std::string& reason) {
    m_InputBlockReasons.Set(reason, true);
}

void InputManager::StopBlockingInput(const std::string& reason) {
    m_InputBlockReasons.Remove(reason);
}

Vector3 InputManager::GetWorldMousePos() const {
    PlaygroundController* playground = PlaygroundController::ActiveInstance();
    if (!playground || !playground->MainCamera)
        return {};
    return playground->MainCamera->ScreenToWorldPoint(
        {m_CurrentMousePosition.x, m_CurrentMousePosition.y, 0});
}

void InputManager::Update() {
    PlaygroundController* playground = PlaygroundController::ActiveInstance();
    if (!playground || playground->LevelIsComplete() || IsInputBlocked())
        return;
    if (Input::TouchCount() > 0) {
        engine::Touch touch = Input::GetTouch(0);
        m_CurrentMousePosition = {touch.Position.x, touch.Position.y, 0};
        if (touch.Phase == TouchPhase::Began) {
            m_FirstTouchOnUI =
                engine::EventSystem::ControlAt({touch.Position.x, touch.Position.y}) != nullptr;
            m_FirstTouchOnEmptySpace = false;
            m_PanPoint = touch.Position;
        }
        if (touch.Phase == TouchPhase::Began && !m_FirstTouchOnUI) {
            ProcessMouseClick();
            m_FirstTouchOnEmptySpace = !m_FirstTouchOnTile;
        }
        if (touch.Phase == TouchPhase::Ended && !std::exchange(m_FirstTouchOnUI, false))
            ProcessMouseUp();
    }
    ProcessWheelZoom();
    ProcessPinchZoom();
    ProcessOneFingerPan();
    ProcessMousePan();
    ProcessMouseMove();
    KeepViewOnceItRests(*playground);
}

// A browser may end the page before its hide is handled (a reload does), so the view is kept as the
// gesture that moved it ends, as a put-down keeps the placements.
void InputManager::KeepViewOnceItRests(PlaygroundController& playground) {
    const engine::Vector2 pan = Input::PanDelta();
    const bool moving = Input::TouchCount() > 0 || Input::ScrollDelta() != 0 || pan.x != 0 || pan.y != 0;
    if (m_ViewMovedSinceKept && !moving) {
        m_ViewMovedSinceKept = false;
        LevelLayoutKeeper(playground).Save();
    }
}

void InputManager::ProcessMouseClick() {
    m_FirstTouchOnTile = false;
    PlaygroundController& playground = PlaygroundController::RequiredActiveInstance();
    if (!playground.MainCamera)
        return;
    engine::Ray ray = playground.MainCamera->ScreenPointToRay(m_CurrentMousePosition);
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit, kRayLength, GameLayers::PointerMask))
        return;
    if (PuzzleTile* tile = hit.Collider->GetComponent<PuzzleTile>()) {
        m_FirstTouchOnTile = true;
        playground.OnTileClicked(tile);
    }
}

void InputManager::ProcessMouseUp() {
    PlaygroundController::RequiredActiveInstance().OnMouseUp();
}

void InputManager::ProcessMouseMove() {
    PlaygroundController::RequiredActiveInstance().OnMouseMove();
}

void InputManager::ProcessZoomStart() {
    PlaygroundController::RequiredActiveInstance().OnZoomStart();
}

void InputManager::ProcessZoom(float factor) {
    PlaygroundController::RequiredActiveInstance().OnZoom(factor);
    m_ViewMovedSinceKept = true;
}

// The zoom adds its factor to the scale at its start, so each notch is turned into the step that
// multiplies the current scale.
void InputManager::ProcessWheelZoom() {
    float notches = Input::ScrollDelta();
    if (notches == 0)
        return;
    float scale = PlaygroundController::RequiredActiveInstance().GetTransform().LocalScale().x;
    ProcessZoomStart();
    ProcessZoom(scale * std::pow(kWheelZoomPerNotch, notches) - scale);
}

// Two fingers apart from a held fragment scale the playground by the change of their distance and
// move it with their midpoint.
void InputManager::ProcessPinchZoom() {
    bool pinch = Input::TouchCount() >= 2 && !m_FirstTouchOnTile;
    if (!pinch) {
        m_Pinching = false;
        return;
    }
    engine::Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
    float distance = (a.Position - b.Position).Length();
    engine::Vector2 midpoint = (a.Position + b.Position) * 0.5f;
    if (!m_Pinching) {
        m_Pinching = true;
        m_PinchStartDistance = distance;
        m_PinchMidpoint = midpoint;
        m_PinchStartScale = PlaygroundController::RequiredActiveInstance().GetTransform().LocalScale().x;
        ProcessZoomStart();
        return;
    }
    if (m_PinchStartDistance > 0)
        ProcessZoom(m_PinchStartScale * (distance / m_PinchStartDistance - 1));
    PanBetween(std::exchange(m_PinchMidpoint, midpoint), midpoint);
}

// A finger alone, begun on empty space, drags the view while it is zoomed in beyond its start.
// The finger's point is followed also while a second finger pinches, so that the pan goes on from
// where the finger is when it is alone again.
void InputManager::ProcessOneFingerPan() {
    if (Input::TouchCount() == 0)
        return;
    engine::Touch touch = Input::GetTouch(0);
    engine::Vector2 from = std::exchange(m_PanPoint, touch.Position);
    bool alone = Input::TouchCount() == 1 && m_FirstTouchOnEmptySpace;
    if (touch.Phase == TouchPhase::Ended)
        m_FirstTouchOnEmptySpace = false;
    PlaygroundController& playground = PlaygroundController::RequiredActiveInstance();
    if (alone && playground.Zoom() > playground.PresentationSettings->BoardScale)
        PanBetween(from, touch.Position);
}

void InputManager::ProcessMousePan() {
    engine::Vector2 pixels = Input::PanDelta();
    if (pixels.x != 0 || pixels.y != 0)
        PanBetween({0, 0}, pixels);
}

void InputManager::PanBetween(engine::Vector2 from, engine::Vector2 to) {
    if (from == to)
        return;
    PlaygroundController& playground = PlaygroundController::RequiredActiveInstance();
    if (!playground.MainCamera)
        return;
    Vector3 a = playground.MainCamera->ScreenToWorldPoint({from.x, from.y, 0});
    Vector3 b = playground.MainCamera->ScreenToWorldPoint({to.x, to.y, 0});
    playground.OnPan(b - a);
    m_ViewMovedSinceKept = true;
}
