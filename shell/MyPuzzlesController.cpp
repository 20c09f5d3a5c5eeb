/*
 * Runs the panel that lists the player's own puzzles and turns a tap on a thumbnail into playing
 * or deleting. Refresh reads the list anew, hands the grid one item per entry and then sets the
 * texts and the delete button. Show and Hide also block and release the board's input under one
 * shared reason, so they belong in pairs. A tap's meaning depends on m_Deleting, which falls back
 * to playing on each Show and after each deletion.
 */
#include "shell/MyPuzzlesController.h"

#include "authoring/LevelPicture.h"
#include "core/Board.h"
#include "engine/BoundedFile.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/SceneObject.h"
#include "engine/Translations.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Text.h"
#include "levels/ProgressKeeper.h"
#include "playground/InputManager.h"
#include "shell/ThumbnailGrid.h"

namespace {

constexpr const char* kBlockReason = "MyPuzzles";

// Returns null when the file cannot be read within the size limit or is not a picture; only the
// file's name goes into the log.
std::shared_ptr<engine::Texture> Thumbnail(const std::filesystem::path& file, int size) {
    auto bytes = engine::BoundedFile::ReadBytes(file, engine::BoundedFile::kPictureLimit);
    engine::Texture2D picture(1, 1);
    if (!bytes || !picture.LoadImage(*bytes)) {
        engine::Log::Warning("The picture of my puzzle \"" + file.filename().string() + "\" cannot be shown");
        return nullptr;
    }
    auto thumbnail = LevelPicture::CentreSquare(picture, size);
    // Clamping keeps filtering at the edges from mixing in the opposite side.
    thumbnail->SetWrapMode(engine::TextureWrapMode::Clamp);
    return thumbnail;
}

} // namespace

bool MyPuzzlesController::IsShown() const {
    return Panel && Panel->ActiveSelf();
}

void MyPuzzlesController::Show() {
    m_Deleting = false;
    if (Panel)
        Panel->SetActive(true);
    Refresh();
    // The reason must be the one Hide passes, or the block would not be matched by its release.
    if (InputManager* input = InputManager::ActiveInstance())
        input->StartBlockingInput(kBlockReason);
}

void MyPuzzlesController::Hide() {
    if (Panel)
        Panel->SetActive(false);
    if (ThumbnailGrid* grid = Grid.Get())
        grid->SetItems({});
    if (InputManager* input = InputManager::ActiveInstance())
        input->StopBlockingInput(kBlockReason);
}

void MyPuzzlesController::Refresh() {
    const Board* board = Board::ActiveInstance();
    // With no active board the list is asked for with a size of 5 by 5.
    m_Entries = MyPuzzles::List(board ? board->BoardSizeX : 5, board ? board->BoardSizeY : 5);
    if (ThumbnailGrid* grid = Grid.Get()) {
        std::vector<ThumbnailItem> items;
        // Items are added in the order of m_Entries, so an index from the grid is also an index
        // into that vector.
        for (const MyPuzzles::Entry& entry : m_Entries) {
            ThumbnailItem item;
            // Path and size are captured by value, because m_Entries may have been replaced by the
            // time the picture is loaded.
            item.LoadPicture = [file = entry.PictureFile, size = ThumbnailSize] {
                return Thumbnail(file, size);
            };
            item.Label = engine::TrFill("{1} fragments", {engine::NumberText::Format(entry.Fragments)});
            items.push_back(std::move(item));
        }
        // Read before the items are replaced and asked for again afterwards, so that a deletion
        // does not send the player back to the start.
        const int page = grid->Page();
        grid->OnTap = [self = engine::Ref<MyPuzzlesController>(this)](int index) {
            if (MyPuzzlesController* live = self.Get())
                live->OnTap(index);
        };
        grid->SetItems(std::move(items));
        grid->ShowPage(page);
    }
    if (EmptyText)
        EmptyText->GetSceneObject().SetActive(m_Entries.empty());
    ShowMode();
}

void MyPuzzlesController::ToggleDeleting() {
    // An empty list cannot enter deleting, so the toggle then gives false whatever it was before.
    m_Deleting = !m_Deleting && !m_Entries.empty();
    ShowMode();
}

void MyPuzzlesController::ShowMode() {
    if (ModeText)
        ModeText->SetText(m_Entries.empty() ? ""
                          : m_Deleting      ? engine::Tr("Tap a puzzle to delete it")
                                            : engine::Tr("Tap a puzzle to play it"));
    if (DeleteButton)
        DeleteButton->SetActive(!m_Entries.empty());
    if (DeleteCaption)
        DeleteCaption->SetText(m_Deleting ? engine::Tr("Cancel") : engine::Tr("Delete"));
}

void MyPuzzlesController::OnTap(int index) {
    if (m_Deleting)
        DeleteEntry(index);
    else
        PlayEntry(index);
}

void MyPuzzlesController::PlayEntry(int index) {
    ProgressKeeper* keeper = ProgressKeeper::Instance();
    if (index < 0 || index >= static_cast<int>(m_Entries.size()) || !keeper)
        return;
    const std::string id = m_Entries[static_cast<size_t>(index)].Id;
    // The panel closes first, so its input block is lifted before the puzzle is started.
    Hide();
    keeper->PlayOwnPuzzle(id);
}

void MyPuzzlesController::DeleteEntry(int index) {
    if (index < 0 || index >= static_cast<int>(m_Entries.size()))
        return;
    std::string error;
    // A failed removal is only logged; the refresh below then shows whatever is still listed.
    if (!MyPuzzles::Remove(m_Entries[static_cast<size_t>(index)].Id, error))
        engine::Log::Error(error);
    // Each press on "Delete" is good for one tap, whether or not the removal worked.
    m_Deleting = false;
    // A puzzle on the board stays playable until the scene goes; its files are gone.
    Refresh();
}
