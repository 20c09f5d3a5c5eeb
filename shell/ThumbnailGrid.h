#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class Font;
class Image;
class SceneObject;
class Text;
class Texture;
} // namespace engine

// One picture of a thumbnail grid and the label under it.
struct ThumbnailItem {
    std::shared_ptr<engine::Texture> Picture;
    // Makes the picture when its page first shows, for an item given without one.
    std::function<std::shared_ptr<engine::Texture>()> LoadPicture;
    std::string Label;
};

// Pictures in rows and columns filling the element's rectangle, each with its label, a page of
// Columns × Rows at a time; with more items than a page holds, a row of page buttons under the
// grid turns the pages. A tap on a picture calls OnTap with the item's index.
class ThumbnailGrid : public engine::Behaviour<ThumbnailGrid> {
public:
    int Columns = 3;
    int Rows = 3;
    // Between two cells, in canvas units.
    float Spacing = 24;
    // Under each picture, in canvas units.
    float LabelHeight = 50;
    int LabelFontSize = 30;
    std::shared_ptr<engine::Font> LabelFont;
    engine::Color LabelColor{0.97f, 0.96f, 0.93f, 1};
    // Behind a picture that is not there yet, and the page buttons' face without a sprite.
    engine::Color BlankColor{1, 1, 1, 0.12f};
    std::shared_ptr<engine::Texture> PageButtonSprite;
    engine::Color PageCaptionColor{0.97f, 0.96f, 0.93f, 1};
    std::function<void(int index)> OnTap;

    // Shows the items from the first page on.
    void SetItems(std::vector<ThumbnailItem> items);
    const std::vector<ThumbnailItem>& Items() const { return m_Items; }
    int ItemCount() const { return static_cast<int>(m_Items.size()); }
    int ItemsPerPage() const;
    // At least 1, also without items.
    int PageCount() const;
    int Page() const { return m_Page; }
    // Shows the page, limited to the pages there are.
    void ShowPage(int page);
    void NextPage() { ShowPage(m_Page + 1); }
    void PreviousPage() { ShowPage(m_Page - 1); }
    // The shown picture of the item, or none when its page is not shown.
    engine::Button* ThumbnailOf(int index) const;
    // What a tap on the item does, also when its page is not shown.
    void Tap(int index);

private:
    struct Slot {
        engine::Ref<engine::Image> Picture;
        engine::Ref<engine::Button> Button;
        engine::Ref<engine::Text> Label;
    };

    void MakeSlots();
    engine::Text* MakeText(const char* name, engine::SceneObject& parent, int fontSize, engine::Color color);
    engine::Button* MakePageButton(const char* name, const char* caption, void (ThumbnailGrid::*turn)());
    void Layout();
    void Fill(Slot& slot, int index);

    std::vector<ThumbnailItem> m_Items;
    std::vector<Slot> m_Slots;
    engine::Ref<engine::SceneObject> m_PageRow;
    engine::Ref<engine::Button> m_Previous;
    engine::Ref<engine::Button> m_Next;
    engine::Ref<engine::Text> m_PageLabel;
    int m_Page = 0;
};
