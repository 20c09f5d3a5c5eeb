#pragma once

#include "engine/Color.h"
#include "engine/Vector2.h"
#include "engine/ui/TextAnchor.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Button;
class Camera;
class Canvas;
class Font;
class Image;
class RectTransform;
class Text;
class Texture2D;
class Transform;
} // namespace engine
struct UIAssets;

// Builds the scenes' UI elements from the UI assets. Positions and sizes are in canvas units of the
// 1080 x 1920 reference layout; anchors and pivots are 0 … 1 across the parent and the element.
class UIFactory {
public:
    static constexpr engine::Vector2 kReferenceResolution{1080, 1920};
    // The game's text colours: cream on the dark scenes, ink on the yellow buttons.
    static constexpr engine::Color kCream{0.97f, 0.96f, 0.93f, 1};
    static constexpr engine::Color kInk{0.12f, 0.13f, 0.21f, 1};

    // Where an element sits: anchored at a point of its parent, its pivot at the same point.
    struct Place {
        engine::Vector2 Anchor{0.5f, 0.5f};
        engine::Vector2 Position;
        engine::Vector2 Size{100, 100};
    };

    explicit UIFactory(const UIAssets* assets) : m_Assets(assets) {}

    bool HasSprite(const char* name) const;
    // The named sprite, or none.
    std::shared_ptr<engine::Texture2D> SpriteNamed(const char* name) const;
    std::shared_ptr<engine::Font> FontFor(bool bold) const;

    // A root canvas scaled so that the reference layout fits the screen (see CanvasFit). With a
    // camera it is drawn by that camera behind the world.
    static engine::Canvas* MakeCanvas(const char* name, int sortingOrder,
                                      engine::Camera* behindWorldOf = nullptr);
    static engine::RectTransform* Element(const char* name, engine::Transform& parent, const Place& place);
    static engine::RectTransform* FillingElement(const char* name, engine::Transform& parent);

    // An image of the named sprite (plain colour when there is none) that does not stop presses.
    engine::Image* Picture(const char* name, engine::Transform& parent, const Place& place,
                           const char* sprite, engine::Color color = engine::Color::White()) const;
    engine::Text* Label(const char* name, engine::Transform& parent, const Place& place,
                        const std::string& text, int fontSize, bool bold, engine::Color color,
                        engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) const;
    // A button showing the sprite, which stops presses.
    engine::Button* MakeButton(const char* name, engine::Transform& parent, const Place& place,
                               const char* sprite, std::function<void()> onClick) const;

private:
    const UIAssets* m_Assets;
};
