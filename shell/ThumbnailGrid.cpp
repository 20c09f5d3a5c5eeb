/*
 * Shows a list of pictures page by page through one set of slot objects that is refilled rather
 * than rebuilt. SetItems stores the list and calls ShowPage, which makes the slots on its first
 * run, limits the page, lays everything out and fills the slots; the page buttons come back to
 * ShowPage. Slot i of page p stands for item p * ItemsPerPage() + i, and filling, tapping and
 * looking up a thumbnail all rest on that rule.
 */
#include "shell/ThumbnailGrid.h"

#include "engine/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <utility>

using engine::RectTransform;
using engine::SceneObject;
using engine::Vector2;

namespace {

// The row of page buttons under the grid, in canvas units.
constexpr float kPageRowHeight = 110;
constexpr float kPageButtonWidth = 150;

RectTransform* Place(SceneObject& object, Vector2 centre, Vector2 size) {
    auto* rect = object.GetComponent<RectTransform>();
    if (!rect)
        rect = object.AddComponent<RectTransform>();
    // With anchors and pivot in the middle, the position is the offset of the object's centre from
    // its parent's centre, which is how Layout counts.
    rect->AnchorMin = rect->AnchorMax = rect->Pivot = {0.5f, 0.5f};
    rect->AnchoredPosition = centre;
    rect->SizeDelta = size;
    return rect;
}

void Show(SceneObject& object, bool shown) {
    if (object.ActiveSelf() != shown)
        object.SetActive(shown);
}

// The middle square of a picture that is not square.
engine::Rect SquareOf(const engine::Texture& picture) {
    const float w = static_cast<float>(picture.Width()), h = static_cast<float>(picture.Height());
    // A picture without a size is shown whole, which also keeps the divisions below from dividing
    // by zero.
    if (w <= 0 || h <= 0 || w == h)
        return {0, 0, 1, 1};
    // A picture of 400 by 200 gives x 0.25 and width 0.5 at full height: the middle half.
    return w > h ? engine::Rect{(1 - h / w) / 2, 0, h / w, 1} : engine::Rect{0, (1 - w / h) / 2, 1, w / h};
}

} // namespace

int ThumbnailGrid::ItemsPerPage() const {
    // Zero or negative settings count as 1, so PageCount never divides by zero.
    return std::max(1, Columns) * std::max(1, Rows);
}

int ThumbnailGrid::PageCount() const {
    // Rounds up: 10 items at 9 a page give 18 / 9 = 2 pages. No items give 8 / 9 = 0, raised to 1.
    return std::max(1, (ItemCount() + ItemsPerPage() - 1) / ItemsPerPage());
}

void ThumbnailGrid::SetItems(std::vector<ThumbnailItem> items) {
    m_Items = std::move(items);
    m_Page = 0;
    ShowPage(0);
}

void ThumbnailGrid::ShowPage(int page) {
    MakeSlots();
    // PreviousPage and NextPage pass their page unchecked and rely on this limit.
    m_Page = std::clamp(page, 0, PageCount() - 1);
    Layout();
    for (size_t slot = 0; slot < m_Slots.size(); ++slot)
        Fill(m_Slots[slot], m_Page * ItemsPerPage() + static_cast<int>(slot));
    if (SceneObject* row = m_PageRow.Get())
        Show(*row, PageCount() > 1);
    if (engine::Text* label = m_PageLabel.Get())
        label->SetText(std::to_string(m_Page + 1) + " / " + std::to_string(PageCount()));
    // A page button with no page to turn to stays, faded.
    for (const auto& [button, usable] :
         {std::pair{m_Previous.Get(), m_Page > 0}, std::pair{m_Next.Get(), m_Page + 1 < PageCount()}}) {
        if (!button)
            continue;
        button->Interactable = usable;
        if (auto* face = button->GetComponent<engine::Image>()) {
            // The colour starts from its base on each call, so the fading does not add up over
            // page turns.
            engine::Color color = PageButtonSprite ? engine::Color::White() : BlankColor;
            color.a *= usable ? 1 : 0.35f;
            face->SetColor(color);
        }
    }
}

engine::Button* ThumbnailGrid::ThumbnailOf(int index) const {
    // With 9 items a page and page 1 shown, item 12 is in slot 3, while item 4 gives -5 and so no
    // button.
    const int slot = index - m_Page * ItemsPerPage();
    if (index < 0 || index >= ItemCount() || slot < 0 || slot >= static_cast<int>(m_Slots.size()))
        return nullptr;
    return m_Slots[static_cast<size_t>(slot)].Button.Get();
}

void ThumbnailGrid::Tap(int index) {
    if (index >= 0 && index < ItemCount() && OnTap)
        OnTap(index);
}

engine::Text* ThumbnailGrid::MakeText(const char* name, SceneObject& parent, int fontSize,
                                      engine::Color color) {
    SceneObject* object = SceneObject::Create(name, &parent.GetTransform());
    object->AddComponent<RectTransform>();
    auto* text = object->AddComponent<engine::Text>();
    if (LabelFont)
        text->SetFont(LabelFont);
    text->SetFontSize(fontSize);
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    text->SetHorizontalOverflow(engine::TextOverflow::Wrap);
    text->SetShrinkToFit(true);
    text->SetColor(color);
    // Keeps the text from catching taps meant for the button it lies on.
    text->RaycastTarget = false;
    return text;
}

engine::Button* ThumbnailGrid::MakePageButton(const char* name, const char* caption,
                                              void (ThumbnailGrid::*turn)()) {
    SceneObject* object = SceneObject::Create(name, &m_PageRow->GetTransform());
    object->AddComponent<RectTransform>();
    auto* face = object->AddComponent<engine::Image>();
    face->Sprite = PageButtonSprite;
    face->SetColor(PageButtonSprite ? engine::Color::White() : BlankColor);
    auto* button = object->AddComponent<engine::Button>();
    // The listener holds a Ref and resolves it at each press, so a press after the grid is gone
    // does nothing.
    button->AddListener([grid = engine::Ref<ThumbnailGrid>(this), turn] {
        if (ThumbnailGrid* live = grid.Get())
            (live->*turn)();
    });
    MakeText("Caption", *object, 56, PageCaptionColor)->SetText(caption);
    return button;
}

// Made once, the first time a page shows: the slots are refilled page by page.
void ThumbnailGrid::MakeSlots() {
    // The number of slots is fixed by this first run, so Columns and Rows must be set before a
    // page is first shown.
    if (!m_Slots.empty())
        return;
    SceneObject& owner = GetSceneObject();
    for (int i = 0; i < ItemsPerPage(); ++i) {
        SceneObject* object = SceneObject::Create("Thumbnail" + std::to_string(i), &owner.GetTransform());
        object->AddComponent<RectTransform>();
        Slot slot;
        slot.Picture = object->AddComponent<engine::Image>();
        slot.Button = object->AddComponent<engine::Button>();
        slot.Button->AddListener([grid = engine::Ref<ThumbnailGrid>(this), i] {
            // The page is read at the tap, not captured, because the slot changes its item with
            // the page: slot 2 on page 1 of 9 is item 11.
            if (ThumbnailGrid* live = grid.Get())
                live->Tap(live->m_Page * live->ItemsPerPage() + i);
        });
        slot.Label = MakeText("Label", *object, LabelFontSize, LabelColor);
        m_Slots.push_back(slot);
    }
    SceneObject* row = SceneObject::Create("PageRow", &owner.GetTransform());
    row->AddComponent<RectTransform>();
    // Must be set before the page buttons are made, since MakePageButton parents them to it.
    m_PageRow = row;
    m_Previous = MakePageButton("PreviousPage", "\u2039", &ThumbnailGrid::PreviousPage);
    m_Next = MakePageButton("NextPage", "\u203A", &ThumbnailGrid::NextPage);
    m_PageLabel = MakeText("PageLabel", *row, 40, PageCaptionColor);
}

// Square cells as large as the rectangle allows, the grid centred in it; the page row, when the
// items need one, takes the bottom.
void ThumbnailGrid::Layout() {
    const auto* own = GetComponent<RectTransform>();
    // Without a rectangle the size is zero, and the limit on side below keeps the cells from going
    // negative.
    const Vector2 size = own ? own->Size() : Vector2{};
    const bool paged = PageCount() > 1;
    const float gridHeight = size.y - (paged ? kPageRowHeight + Spacing : 0);
    const int columns = std::max(1, Columns), rows = std::max(1, Rows);
    const float cellWidth =
        (size.x - Spacing * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    const float cellHeight = (gridHeight - Spacing * static_cast<float>(rows - 1)) / static_cast<float>(rows);
    // The label's height comes off the cell first. A paged 3 by 3 grid in 600 by 734 with the
    // default spacing has a grid height of 600 and cells of 184 by 184, so the pictures are 134
    // square.
    const float side = std::max(0.0f, std::min(cellWidth, cellHeight - LabelHeight));
    const float stepX = side + Spacing, stepY = side + LabelHeight + Spacing;
    // The rows' full height is stepY * rows less the spacing after the last one; what is left of
    // gridHeight is split evenly above and below.
    const float top = size.y / 2 - (gridHeight - (stepY * static_cast<float>(rows) - Spacing)) / 2;
    for (size_t i = 0; i < m_Slots.size(); ++i) {
        const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        // Columns lie evenly about 0: three stand at -1, 0 and 1 steps, two at -0.5 and 0.5.
        const float x = (static_cast<float>(column) - static_cast<float>(columns - 1) / 2) * stepX;
        const float y = top - static_cast<float>(row) * stepY - side / 2;
        if (engine::Image* picture = m_Slots[i].Picture.Get())
            Place(picture->GetSceneObject(), {x, y}, {side, side});
        // The label is a child of the picture, so its place counts from the picture's centre. Its
        // width equals one column step, so neighbouring labels touch without overlapping.
        if (engine::Text* label = m_Slots[i].Label.Get())
            Place(label->GetSceneObject(), {0, -side / 2 - LabelHeight / 2}, {side + Spacing, LabelHeight});
    }
    if (SceneObject* row = m_PageRow.Get()) {
        Place(*row, {0, -size.y / 2 + kPageRowHeight / 2}, {size.x, kPageRowHeight});
        // Keeps the buttons inside a narrow grid and near the middle of a wide one. At a width of
        // 600 they stand at 225 either side, which leaves the page label 450 - 150 - 24 = 276.
        const float buttonX = std::min(size.x / 2 - kPageButtonWidth / 2, 260.0f);
        for (const auto& [button, x] :
             {std::pair{m_Previous.Get(), -buttonX}, std::pair{m_Next.Get(), buttonX}}) {
            if (!button)
                continue;
            Place(button->GetSceneObject(), {x, 0}, {kPageButtonWidth, kPageRowHeight});
            if (auto* caption = button->GetSceneObject().GetComponentInChildren<engine::Text>())
                Place(caption->GetSceneObject(), {}, {kPageButtonWidth, kPageRowHeight});
        }
        if (engine::Text* label = m_PageLabel.Get())
            Place(label->GetSceneObject(), {}, {2 * buttonX - kPageButtonWidth - Spacing, kPageRowHeight});
    }
}

void ThumbnailGrid::Fill(Slot& slot, int index) {
    engine::Image* picture = slot.Picture.Get();
    if (!picture)
        return;
    SceneObject& object = picture->GetSceneObject();
    // Slots past the last item are hidden, as on a last page that is not full.
    const bool used = index < ItemCount();
    Show(object, used);
    if (!used)
        return;
    ThumbnailItem& item = m_Items[static_cast<size_t>(index)];
    // The loaded picture is kept in the item, so coming back to the page does not load it again; a
    // load that gave nothing is tried again at the next fill.
    if (!item.Picture && item.LoadPicture)
        item.Picture = item.LoadPicture();
    picture->Sprite = item.Picture;
    picture->SetColor(item.Picture ? engine::Color::White() : BlankColor);
    // Set on each fill, as the slot may still carry the crop of the item it showed before.
    picture->UvRect = item.Picture ? SquareOf(*item.Picture) : engine::Rect{0, 0, 1, 1};
    if (engine::Text* label = slot.Label.Get())
        label->SetText(item.Label);
}
