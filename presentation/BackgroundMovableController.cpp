/*
 * Moves a decorative element by its own velocity, scaled by the frame time and the background's
 * shared drift speed, and wraps each axis on its own. Without a rect, a canvas or an active
 * background the element stays where it is.
 */
#include "presentation/BackgroundMovableController.h"

#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "presentation/BackgroundController.h"

void BackgroundMovableController::OnValidate() {
    if (!m_ParentCanvas)
        m_ParentCanvas = GetSceneObject().GetComponentInParent<engine::Canvas>();
}

float BackgroundMovableController::Wrap(float position, float elementSize, float canvasSize) {
    // The element must be wholly outside before it jumps. With size 2 on a canvas of 10, position
    // 6.1 becomes −6, where its right edge just touches −5; the strict comparisons keep it from
    // jumping straight back.
    if (position - elementSize / 2 > canvasSize / 2)
        return -canvasSize / 2 - elementSize / 2;
    if (position + elementSize / 2 < -canvasSize / 2)
        return canvasSize / 2 + elementSize / 2;
    return position;
}

void BackgroundMovableController::Update() {
    auto* rect = GetComponent<engine::RectTransform>();
    BackgroundController* background = BackgroundController::ActiveInstance();
    if (!rect || !m_ParentCanvas || !background)
        return;
    float dt = engine::Time::DeltaTime();
    float g = background->DriftSpeed();
    engine::Vector2 p =
        rect->AnchoredPosition + engine::Vector2(m_MoveSpeed.x * dt * g, m_MoveSpeed.y * dt * g);
    engine::Vector2 canvas = m_ParentCanvas->Size();
    engine::Vector2 element = rect->Size();
    p.x = Wrap(p.x, element.x, canvas.x);
    p.y = Wrap(p.y, element.y, canvas.y);
    rect->AnchoredPosition = p;
}
