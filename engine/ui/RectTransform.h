#pragma once

#include "engine/Component.h"
#include "engine/Vector2.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UIPlacement.h"

namespace engine {

// The rectangle of a UI element, laid out in its parent's rectangle: the anchors mark a point or an
// area of the parent (0 … 1 across it), the pivot is the element's own reference point (0 … 1 across
// it), the anchored position moves the pivot from the anchors' point, and the size delta is what the
// size adds to the anchors' area. The object's local scale scales the element around its pivot.
// An object below a canvas without a RectTransform fills its parent's rectangle.
class RectTransform : public Behaviour<RectTransform> {
public:
    Vector2 AnchorMin{0.5f, 0.5f};
    Vector2 AnchorMax{0.5f, 0.5f};
    Vector2 Pivot{0.5f, 0.5f};
    Vector2 AnchoredPosition;
    Vector2 SizeDelta{100, 100};

    // Anchors over the parent's whole rectangle with no margin.
    void FillParent();
    // The rectangle around the pivot, in the element's own space (canvas units before scaling).
    Rect GetRect() const { return Placement().Local; }
    Vector2 Size() const { return GetRect().Size(); }
    // Sets the size delta so that the rectangle gets this size under the current anchors.
    void SetSize(Vector2 size);
    // The rectangle in canvas space.
    Rect CanvasRect() const { return Placement().CanvasRect(); }
    UIPlacement Placement() const { return PlacementOf(GetSceneObject()); }

    // The placement of any object of a UI tree, computed from its root canvas down.
    static UIPlacement PlacementOf(const SceneObject& object);
    // The placement of an object inside a parent placed as given.
    static UIPlacement PlaceIn(const SceneObject& object, const UIPlacement& parent);
};

} // namespace engine
