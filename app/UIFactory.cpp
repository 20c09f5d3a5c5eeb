/*
 * Builds UI elements in layers: a scene object with a RectTransform comes first, then the image,
 * text or button component joins it on the same object. Pictures and labels start from Element,
 * buttons start from Picture, and captions are labels parented to a button. The assets are
 * borrowed, so they must outlive the factory; without them elements are still built, but with no
 * sprite or font assigned.
 */
#include "app/UIFactory.h"

#include "app/UIAssets.h"
#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/CanvasFit.h"
#include "shell/CanvasTextSize.h"

#include <cmath>

using engine::RectTransform;
using engine::SceneObject;

engine::Canvas* UIFactory::MakeCanvas(const char* name, int sortingOrder, engine::Camera* behindWorldOf) {
    SceneObject* object = SceneObject::Create(name);
    object->AddComponent<RectTransform>();
    auto* canvas = object->AddComponent<engine::Canvas>();
    canvas->SortingOrder = sortingOrder;
    // With no camera the canvas keeps its own default render mode.
    if (behindWorldOf) {
        canvas->RenderMode = engine::CanvasRenderMode::ScreenSpaceCamera;
        canvas->WorldCamera = behindWorldOf;
        canvas->DrawBehindObjects = true;
    }
    object->AddComponent<engine::CanvasScaler>()->ReferenceResolution = kReferenceResolution;
    object->AddComponent<CanvasFit>();
    object->AddComponent<CanvasTextSize>();
    return canvas;
}

bool UIFactory::HasSprite(const char* name) const {
    return m_Assets && m_Assets->Sprite(name);
}

std::shared_ptr<engine::Texture2D> UIFactory::SpriteNamed(const char* name) const {
    return m_Assets ? m_Assets->Sprite(name) : nullptr;
}

std::shared_ptr<engine::Font> UIFactory::FontFor(bool bold) const {
    return m_Assets ? (bold ? m_Assets->Bold : m_Assets->Regular) : nullptr;
}

RectTransform* UIFactory::Element(const char* name, engine::Transform& parent, const Place& place) {
    SceneObject* object = SceneObject::Create(name, &parent);
    auto* rect = object->AddComponent<RectTransform>();
    // Both anchors are one point, so SizeDelta is the element's full size. With kTopRight and
    // position (-20, -20), its top right corner lies 20 units in from the parent's.
    rect->AnchorMin = rect->AnchorMax = place.Anchor;
    rect->Pivot = place.Anchor;
    rect->AnchoredPosition = place.Position;
    rect->SizeDelta = place.Size;
    return rect;
}

RectTransform* UIFactory::FillingElement(const char* name, engine::Transform& parent) {
    SceneObject* object = SceneObject::Create(name, &parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->FillParent();
    return rect;
}

engine::Image* UIFactory::Picture(const char* name, engine::Transform& parent, const Place& place,
                                  const char* sprite, engine::Color color) const {
    RectTransform* rect = Element(name, parent, place);
    auto* image = rect->GetSceneObject().AddComponent<engine::Image>();
    // A null name means a plain coloured image and must be caught here, since the lookup builds a
    // std::string from it.
    if (sprite && m_Assets)
        image->Sprite = m_Assets->Sprite(sprite);
    image->SetColor(color);
    image->RaycastTarget = false;
    return image;
}

engine::Text* UIFactory::Label(const char* name, engine::Transform& parent, const Place& place,
                               const std::string& text, int fontSize, bool bold, engine::Color color,
                               engine::TextAnchor alignment) const {
    RectTransform* rect = Element(name, parent, place);
    auto* label = rect->GetSceneObject().AddComponent<engine::Text>();
    if (m_Assets)
        label->SetFont(bold ? m_Assets->Bold : m_Assets->Regular);
    label->SetFontSize(fontSize);
    label->SetAlignment(alignment);
    // A text longer than its box (a translation, most often) wraps, then shrinks until it fits.
    label->SetHorizontalOverflow(engine::TextOverflow::Wrap);
    label->SetShrinkToFit(true);
    label->SetColor(color);
    label->SetText(text);
    label->RaycastTarget = false;
    return label;
}

engine::Button* UIFactory::MakeButton(const char* name, engine::Transform& parent, const Place& place,
                                      const char* sprite, std::function<void()> onClick) const {
    engine::Image* image = Picture(name, parent, place, sprite);
    // Picture turned this off; left so, the button would not stop presses.
    image->RaycastTarget = true;
    auto* button = image->GetSceneObject().AddComponent<engine::Button>();
    button->AddListener(std::move(onClick));
    return button;
}

engine::Text* UIFactory::Caption(engine::Component& button, const std::string& text, int fontSize,
                                 engine::Color color, engine::Vector2 offset) const {
    // SizeDelta is the button's real size only while its anchors coincide, as Element sets them; a
    // stretched button would give a wrong area.
    const engine::Vector2 buttonSize = button.GetComponent<RectTransform>()->SizeDelta;
    // The width gives up the offset on both sides because the caption is centred on the shifted
    // point: a button 300 wide with offset 40 leaves 220, which spans -70 to 150 and ends at the
    // button's edge. The sideways offset must stay under half the width; a vertical one does not
    // reduce the height.
    const engine::Vector2 area{buttonSize.x - 2 * std::fabs(offset.x), buttonSize.y};
    return Label("Caption", button.GetTransform(), {kCentre, offset, area}, text, fontSize, true, color);
}
