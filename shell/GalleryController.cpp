/*
 * Fills the thumbnail grid from the solved levels and turns a tap on it into a replay. ShowGallery
 * takes a snapshot of the level numbers in m_Levels and builds the grid's items in the same order,
 * so a tapped index leads back to its level. Opening blocks the board's input and hiding releases
 * it.
 */
#include "shell/GalleryController.h"

#include "engine/SceneObject.h"
#include "engine/render/Texture2D.h"
#include "levels/ProgressKeeper.h"
#include "playground/InputManager.h"
#include "shell/ThumbnailGrid.h"

#include <string>

namespace {

// Start and stop must name the same reason for the block to be lifted.
constexpr const char* kBlockReason = "gallery";

void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* target = object.Get(); target && target->ActiveSelf() != shown)
        target->SetActive(shown);
}

} // namespace

void GalleryController::Awake() {
    s_ActiveInstance = this;
    if (ThumbnailGrid* grid = Grid.Get())
        grid->OnTap = [self = engine::Ref<GalleryController>(this)](int index) {
            // The controller may be gone when a tap arrives, so it is looked up through the Ref
            // each time.
            if (GalleryController* live = self.Get())
                live->OnThumbnailTapped(index);
        };
}

// The pictures are read when their page first shows, so opening the gallery reads one page.
void GalleryController::ShowGallery() {
    const ProgressKeeper* keeper = ProgressKeeper::Instance();
    m_Levels = keeper ? keeper->SolvedLevelNumbers() : std::vector<int>{};
    Show(GalleryRoot, true);
    Show(EmptyNotice, m_Levels.empty());
    if (ThumbnailGrid* grid = Grid.Get()) {
        std::vector<ThumbnailItem> items;
        for (int level : m_Levels) {
            ThumbnailItem item;
            item.Label = std::to_string(level);
            // Captures the number and size by value because it can run after this loop's variables
            // are gone; the keeper is looked up again at that time.
            item.LoadPicture = [level, size = ThumbnailSize]() -> std::shared_ptr<engine::Texture> {
                const ProgressKeeper* live = ProgressKeeper::Instance();
                return live ? live->LevelThumbnail(level, size) : nullptr;
            };
            items.push_back(std::move(item));
        }
        grid->SetItems(std::move(items));
    }
    if (InputManager* input = InputManager::ActiveInstance())
        input->StartBlockingInput(kBlockReason);
}

void GalleryController::HideGallery() {
    Show(GalleryRoot, false);
    if (InputManager* input = InputManager::ActiveInstance())
        input->StopBlockingInput(kBlockReason);
}

bool GalleryController::IsShown() const {
    const engine::SceneObject* root = GalleryRoot.Get();
    return root && root->ActiveSelf();
}

void GalleryController::OnThumbnailTapped(int index) {
    if (index < 0 || index >= static_cast<int>(m_Levels.size()))
        return;
    const int level = m_Levels[static_cast<size_t>(index)];
    // Hiding first lifts the input block before the level starts.
    HideGallery();
    if (ProgressKeeper* keeper = ProgressKeeper::Instance())
        keeper->ReplayLevel(level);
}
