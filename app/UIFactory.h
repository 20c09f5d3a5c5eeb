#pragma once

#include "engine/Color.h"
#include "engine/Ref.h"
#include "engine/Vector2.h"
#include "engine/ui/TextAnchor.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Button;
class Camera;
class Canvas;
class Component;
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
    static constexpr engine::Color kSoftCream{0.97f, 0.96f, 0.93f, 0.8f};
    static constexpr engine::Color kGold{1, 0.84f, 0.42f, 1};
    static constexpr engine::Color kInk{0.12f, 0.13f, 0.21f, 1};
    // The flat inside of the panel images; what lies on a card's backing must match it.
    static constexpr engine::Color kCard{34 / 255.0f, 41 / 255.0f, 70 / 255.0f, 1};
    // The panel images carry a soft shadow this wide around the card.
    static constexpr float kPanelShadow = 28;
    static constexpr engine::Vector2 kTop{0.5f, 1}, kBottom{0.5f, 0}, kCentre{0.5f, 0.5f};
    static constexpr engine::Vector2 kTopLeft{0, 1}, kTopRight{1, 1}, kBottomLeft{0, 0};

    // A press handler that calls the method while its target lives.
    template <typename T, typename... Args>
    static std::function<void()> Call(T* target, void (T::*method)(Args...), Args... args) {
        return [ref = engine::Ref<T>(target), method, args...] {
            if (T* live = ref.Get())
                (live->*method)(args...);
        };
    }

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
    // A bold caption across the button, moved by offset; moved sideways it keeps within the button,
    // so that a larger text shrinks first.
    engine::Text* Caption(engine::Component& button, const std::string& text, int fontSize,
                          engine::Color color, engine::Vector2 offset = {}) const;

private:
    const UIAssets* m_Assets;
};
