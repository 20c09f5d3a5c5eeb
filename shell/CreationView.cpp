/*
 * Reframes the main camera on each late update while the board is in creation mode. Fit collects
 * the bounds of the board, heap floor and packed copies in world units, measures the free band
 * between the panel rows in pixels, and derives from the two one scale that sets both the camera's
 * size and its position.
 */
#include "shell/CreationView.h"

#include "authoring/PackingEngine.h"
#include "core/Board.h"
#include "core/FragmentController.h"
#include "engine/Camera.h"
#include "engine/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

using engine::Vector2;

namespace {

// A margin around the board and the heap, in world units.
constexpr float kMargin = 0.25f;
constexpr float kWheelZoomPerNotch = 1.1f;

// The screen pixels (from the bottom) of a canvas y.
float ScreenY(const engine::Canvas& canvas, float canvasY) {
    return canvasY * canvas.ScaleFactor() + canvas.PixelSize().y / 2;
}

} // namespace

void CreationView::LateUpdate() {
    const Board* board = Board::ActiveInstance();
    if (!board || !board->CreationMode)
        return;
    // Each notch multiplies by 1.1: two notches from 1 give 1.21, and a notch back from 1 gives
    // about 0.91, which is clamped to 1.
    if (const float notches = engine::Input::ScrollDelta(); notches != 0)
        Zoom = std::clamp(Zoom * std::pow(kWheelZoomPerNotch, notches), kMinZoom, kMaxZoom);
    Fit();
}

void CreationView::Fit() {
    const Board& board = Board::RequiredActiveInstance();
    engine::Camera* camera = board.MainCamera.Get();
    const engine::Canvas* canvas = PanelCanvas.Get();
    if (!camera || !canvas || !TopRowsEnd || !BottomRowsStart)
        return;
    Vector2 min{board.BoardMinWorldCoords.x, std::min(board.BoardMinWorldCoords.y, HeapFloorY)};
    Vector2 max{board.BoardMaxWorldCoords.x, board.BoardMaxWorldCoords.y};
    if (const PackingEngine* packing = PackingEngine::ActiveInstance())
        for (const auto& ref : packing->PackedControllers)
            if (const FragmentController* copy = ref.Get())
                PackingEngine::ExtendBoundsToIncludePuzzle(*copy, min, max);
    min = {min.x - kMargin, min.y - kMargin};
    max = {max.x + kMargin, max.y + kMargin};
    const float screenWidth = static_cast<float>(engine::Screen::Width());
    const float screenHeight = static_cast<float>(engine::Screen::Height());
    const float top = ScreenY(*canvas, TopRowsEnd->CanvasRect().y);
    const float bottom = ScreenY(*canvas, BottomRowsStart->CanvasRect().Max().y);
    // With no room between the rows or no screen area there is no usable scale, so the camera
    // keeps its last view.
    if (top - bottom <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return;
    // The smaller of the two scales lets both height and width fit at zoom 1.
    const float pixelsPerUnit =
        Zoom * std::min((top - bottom) / (max.y - min.y), screenWidth / (max.x - min.x));
    // The size is half the visible height: 1000 pixels at 50 per unit give 10.
    camera->OrthographicSize = screenHeight / (2 * pixelsPerUnit);
    // The middle of the content lands on the middle of the band.
    const float bandMiddle = (top + bottom) / 2;
    const float x = (min.x + max.x) / 2;
    // The camera moves opposite to the band's offset. On a screen 1000 high with a band from 200
    // to 1000, the band's middle is 100 pixels above the centre; at 50 pixels per unit the camera
    // goes 2 units below the content's middle.
    const float y = (min.y + max.y) / 2 - (bandMiddle - screenHeight / 2) / pixelsPerUnit;
    const engine::Vector3 at = camera->GetTransform().Position();
    camera->GetTransform().SetPosition({x, y, at.z});
}
