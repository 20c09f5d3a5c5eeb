#include "playground/BoardPan.h"

#include "engine/Box3.h"
#include "engine/Camera.h"
#include "engine/Screen.h"
#include "playground/PlaygroundController.h"

#include <algorithm>

using engine::Vector3;

namespace {

// The part of the visible width and height that the board keeps on screen.
constexpr float kBoardInSight = 0.1f;

// The move along one axis that leaves at least `keep` of the board's span [low, high] inside the
// view's span [min, max].
float IntoView(float low, float high, float min, float max) {
    float keep = std::min(kBoardInSight * (max - min), high - low);
    if (high < min + keep)
        return min + keep - high;
    if (low > max - keep)
        return max - keep - low;
    return 0;
}

} // namespace

void BoardPan::By(Vector3 worldDelta) const {
    engine::Transform& transform = m_Playground.GetTransform();
    transform.SetLocalPosition(transform.LocalPosition() + Vector3(worldDelta.x, worldDelta.y, 0));
    KeepBoardInSight();
}

void BoardPan::KeepBoardInSight() const {
    engine::Transform& transform = m_Playground.GetTransform();
    auto rectangle = [&] {
        return m_Playground.Geometry().RectangleUnderZoom(m_Playground.Zoom(), transform.LocalPosition());
    };
    if (const engine::Camera* camera = m_Playground.MainCamera.Get()) {
        Vector3 low = camera->ScreenToWorldPoint({0, 0, 0});
        Vector3 high = camera->ScreenToWorldPoint(
            {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height()), 0});
        engine::Box3 board = rectangle();
        Vector3 move{IntoView(board.Min.x, board.Max.x, low.x, high.x),
                     IntoView(board.Min.y, board.Max.y, low.y, high.y), 0};
        transform.SetLocalPosition(transform.LocalPosition() + move);
    }
    engine::Box3 board = rectangle();
    m_Playground.BoardMinWorldCoords = board.Min;
    m_Playground.BoardMaxWorldCoords = board.Max;
}
