/*
 * Works out where UI elements lie. PlacementOf climbs through the parents to the root canvas, and
 * PlaceIn resolves each object inside its parent's placement on the way back down. Nothing is
 * cached, so each query walks the whole chain and sees the current anchors and scales.
 */
#include "engine/ui/RectTransform.h"

#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::FillParent() {
    AnchorMin = {0, 0};
    AnchorMax = {1, 1};
    AnchoredPosition = {0, 0};
    SizeDelta = {0, 0};
}

void RectTransform::SetSize(Vector2 size) {
    const SceneObject& self = GetSceneObject();
    const Transform* parent = self.GetTransform().Parent();
    // The inverse of the size formula in PlaceIn: in a parent 400 wide with anchors at 0.25 and
    // 0.75, a width of 150 needs a delta of 150 - 200 = -50.
    const Vector2 parentSize = parent ? PlacementOf(parent->Owner()).Local.Size() : Vector2();
    SizeDelta = {size.x - parentSize.x * (AnchorMax.x - AnchorMin.x),
                 size.y - parentSize.y * (AnchorMax.y - AnchorMin.y)};
}

UIPlacement RectTransform::PlacementOf(const SceneObject& object) {
    // Only a root canvas ends the climb; a nested one is placed like any other object.
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
        return canvas->RootPlacement();
    const Transform* parent = object.GetTransform().Parent();
    return PlaceIn(object, parent ? PlacementOf(parent->Owner()) : UIPlacement{});
}

UIPlacement RectTransform::PlaceIn(const SceneObject& object, const UIPlacement& parent) {
    const RectTransform* rect = object.GetComponent<RectTransform>();
    if (!rect)
        return parent;
    const Rect area = parent.Local;
    const Vector2 anchorMin{area.x + area.width * rect->AnchorMin.x,
                            area.y + area.height * rect->AnchorMin.y};
    const Vector2 anchorMax{area.x + area.width * rect->AnchorMax.x,
                            area.y + area.height * rect->AnchorMax.y};
    const Vector2 size = anchorMax - anchorMin + rect->SizeDelta;
    const Vector2 pivotPoint{
        anchorMin.x + (anchorMax.x - anchorMin.x) * rect->Pivot.x + rect->AnchoredPosition.x,
        anchorMin.y + (anchorMax.y - anchorMin.y) * rect->Pivot.y + rect->AnchoredPosition.y};
    const Vector3 scale = object.GetTransform().LocalScale();
    UIPlacement placed;
    // Goes through the parent's placement, so the parent's scale moves the pivot but this object's
    // own scale does not.
    placed.Origin = parent.ToCanvas(pivotPoint);
    placed.Scale = {parent.Scale.x * scale.x, parent.Scale.y * scale.y};
    // The pivot is the origin of the local space: a width of 100 with pivot 0.25 spans -25 to 75.
    placed.Local = {-size.x * rect->Pivot.x, -size.y * rect->Pivot.y, size.x, size.y};
    return placed;
}

} // namespace engine
