/*
 * Checks ThumbnailGrid's paging, lazy picture loading, taps and drawing on a small test screen.
 * MakeGrid fills a grid with numbered items whose loaders note each call and return a plain orange
 * or blue texture, and whose taps land in m_Taps. MiddleOf turns an item's place on the canvas
 * into a screen pixel, which Press then touches or a test samples from the rendered frame.
 */
#include "engine/ui/UITest.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/ThumbnailGrid.h"

#include <memory>
#include <vector>

using engine::Color;
using engine::Input;
using engine::InputEvent;
using engine::Vector2;
using engine_test::UITest;

namespace {

std::shared_ptr<engine::Texture2D> Plain(Color color, int width = 4, int height = 4) {
    auto texture = std::make_shared<engine::Texture2D>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texture->SetPixel(x, y, color);
    return texture;
}

// A grid over the whole 64 x 64 screen, 10 canvas units to a pixel.
class ThumbnailGridTest : public UITest {
protected:
    // Labels count from 1 while indices count from 0. The loaders keep the loaded pointer, so the
    // caller's vector must live as long as the grid may still load pictures.
    ThumbnailGrid* MakeGrid(int items, std::vector<int>* loaded = nullptr) {
        engine::Canvas* canvas = MakeCanvas({640, 640});
        auto* grid = MakeElement(*canvas, {}, {600, 600})->AddComponent<ThumbnailGrid>();
        grid->LabelFont = PackagedFont();
        grid->OnTap = [this](int index) { m_Taps.push_back(index); };
        std::vector<ThumbnailItem> list;
        for (int i = 0; i < items; ++i) {
            ThumbnailItem item;
            item.Label = std::to_string(i + 1);
            item.LoadPicture = [i, loaded] {
                if (loaded)
                    loaded->push_back(i);
                // Even items are orange and odd ones blue, so neighbours can be told apart in the
                // drawn frame.
                return Plain(i % 2 ? Color(0, 0, 1) : Color(1, 0.5f, 0));
            };
            list.push_back(item);
        }
        grid->SetItems(std::move(list));
        return grid;
    }

    // The screen pixel at the middle of the item's picture.
    static Vector2 MiddleOf(const ThumbnailGrid& grid, int index) {
        const engine::Rect rect =
            grid.ThumbnailOf(index)->GetComponent<engine::RectTransform>()->CanvasRect();
        return {(rect.Center().x + 320) / 10, (rect.Center().y + 320) / 10};
    }

    void Press(Vector2 at) {
        // Down and up are posted in separate frames, so the grid sees a press that is held and
        // then released.
        Input::Post(InputEvent::Down(1, at));
        Frames(1);
        Input::Post(InputEvent::Up(1, at));
        Frames(2);
    }

    std::vector<int> m_Taps;
};

} // namespace

TEST_F(ThumbnailGridTest, PagesHoldColumnsTimesRowsAndLoadTheirPicturesWhenShown) {
    std::vector<int> loaded;
    ThumbnailGrid* grid = MakeGrid(11, &loaded);
    EXPECT_EQ(grid->PageCount(), 2);
    // A page holds nine items, so only 0 to 8 are loaded at first; 9 and 10 wait for the second
    // page.
    EXPECT_EQ(loaded, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_NE(grid->ThumbnailOf(8), nullptr);
    EXPECT_EQ(grid->ThumbnailOf(9), nullptr);

    // Looks a button up by its object's name and gives null when the grid has none of that name.
    auto pageButton = [grid](const char* name) {
        for (auto* button : grid->GetSceneObject().GetComponentsInChildren<engine::Button>())
            if (button->GetSceneObject().Name() == name)
                return button;
        return static_cast<engine::Button*>(nullptr);
    };
    EXPECT_FALSE(pageButton("PreviousPage")->Interactable) << "no page before the first";
    EXPECT_TRUE(pageButton("NextPage")->Interactable);
    grid->NextPage();
    EXPECT_EQ(grid->Page(), 1);
    EXPECT_TRUE(pageButton("PreviousPage")->Interactable);
    EXPECT_FALSE(pageButton("NextPage")->Interactable);
    EXPECT_EQ(loaded.size(), 11u);
    ASSERT_NE(grid->ThumbnailOf(10), nullptr);
    // Index 10 carries the label 11.
    EXPECT_EQ(grid->ThumbnailOf(10)->GetSceneObject().GetComponentInChildren<engine::Text>()->GetText(),
              "11");
    int shown = 0;
    // Searching backwards from position 0 matches only names that begin with "Thumbnail", which
    // leaves out the page buttons. Of 11 items, 11 - 9 = 2 are left for this page.
    for (auto* image : grid->GetSceneObject().GetComponentsInChildren<engine::Button>())
        shown += image->GetSceneObject().Name().rfind("Thumbnail", 0) == 0;
    EXPECT_EQ(shown, 2) << "the last page shows only what is left";
    grid->NextPage();
    EXPECT_EQ(grid->Page(), 1) << "no page past the last";

    // Shows the first nine again; the count stays at 11 because their loaders are not called a
    // second time.
    grid->PreviousPage();
    EXPECT_EQ(loaded.size(), 11u) << "a picture loads once";
}

TEST_F(ThumbnailGridTest, OnePageNeedsNoPageButtons) {
    ThumbnailGrid* grid = MakeGrid(4);
    EXPECT_EQ(grid->PageCount(), 1);
    int pageButtons = 0;
    // Counts by the word "Page" in the name, which both PreviousPage and NextPage contain.
    for (auto* button : grid->GetSceneObject().GetComponentsInChildren<engine::Button>())
        pageButtons += button->GetSceneObject().Name().find("Page") != std::string::npos;
    EXPECT_EQ(pageButtons, 0);
    // An empty grid still reports one page, not zero.
    EXPECT_EQ(MakeGrid(0)->PageCount(), 1);
}

TEST_F(ThumbnailGridTest, APressOnAPictureTapsItsItemAndThePageButtonsTurn) {
    ThumbnailGrid* grid = MakeGrid(12);
    Frames(1);
    Press(MiddleOf(*grid, 4));
    EXPECT_EQ(m_Taps, std::vector<int>{4});

    // Relies on the next-page button being the last button among the grid's children; the page
    // check after the press confirms it.
    const engine::Rect next = grid->GetSceneObject()
                                  .GetComponentsInChildren<engine::Button>()
                                  .back()
                                  ->GetComponent<engine::RectTransform>()
                                  ->CanvasRect();
    Press({(next.Center().x + 320) / 10, (next.Center().y + 320) / 10});
    ASSERT_EQ(grid->Page(), 1);
    // Item 10 is the second picture on this page, yet the tap reports its index in the whole list.
    Press(MiddleOf(*grid, 10));
    EXPECT_EQ(m_Taps, (std::vector<int>{4, 10}));
}

TEST_F(ThumbnailGridTest, DrawsEachPictureInItsCell) {
    ThumbnailGrid* grid = MakeGrid(2);
    engine::SceneRenderer::AddRenderHook();
    // Cleared to black, which is neither picture's colour, so a picture that is not drawn fails
    // the comparison.
    device->Clear(true, true, Color(0, 0, 0, 1));
    Frames(1);
    auto frame = Frame();
    const Vector2 first = MiddleOf(*grid, 0), second = MiddleOf(*grid, 1);
    EXPECT_TRUE(
        ColorNear(frame->GetPixel(static_cast<int>(first.x), static_cast<int>(first.y)), {1, 0.5f, 0, 1}));
    EXPECT_TRUE(
        ColorNear(frame->GetPixel(static_cast<int>(second.x), static_cast<int>(second.y)), {0, 0, 1, 1}));
    EXPECT_GT(second.x, first.x) << "left to right";
}
