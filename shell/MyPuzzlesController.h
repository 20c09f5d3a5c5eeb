#pragma once

#include "engine/Ref.h"
#include "engine/SceneSingleton.h"
#include "levels/MyPuzzles.h"

#include <vector>

namespace engine {
class SceneObject;
class Text;
} // namespace engine
class ThumbnailGrid;

// "My puzzles": the player's own puzzles in a thumbnail grid, oldest first. A tap on a puzzle plays
// it again; after "Delete" the next tap deletes one. Damaged entries are not listed.
class MyPuzzlesController : public engine::SceneSingleton<MyPuzzlesController> {
public:
    engine::Ref<engine::SceneObject> Panel;
    engine::Ref<ThumbnailGrid> Grid;
    engine::Ref<engine::Text> EmptyText;
    // What a tap does now.
    engine::Ref<engine::Text> ModeText;
    // "Delete", which reads "Cancel" while a tap deletes; hidden while there is nothing to delete.
    engine::Ref<engine::SceneObject> DeleteButton;
    engine::Ref<engine::Text> DeleteCaption;
    // The side of a thumbnail's texture, in pixels.
    int ThumbnailSize = 256;

    void Show();
    void Hide();
    bool IsShown() const;
    // The next tap deletes instead of playing, or plays again.
    void ToggleDeleting();
    bool IsDeleting() const { return m_Deleting; }
    void OnTap(int index);
    void PlayEntry(int index);
    void DeleteEntry(int index);
    // The entries as the panel last listed them.
    const std::vector<MyPuzzles::Entry>& Entries() const { return m_Entries; }

protected:
    void Awake() override { s_ActiveInstance = this; }

private:
    void Refresh();
    void ShowMode();

    std::vector<MyPuzzles::Entry> m_Entries;
    bool m_Deleting = false;
};
