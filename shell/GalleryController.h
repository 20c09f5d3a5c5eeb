#pragma once

#include "engine/Ref.h"
#include "engine/SceneSingleton.h"

#include <vector>

namespace engine {
class SceneObject;
}
class ThumbnailGrid;

// The gallery of solved pictures: each solved level's picture as a thumbnail, in play order. A tap
// on one plays that level again, and the campaign's level number stays where it is. The board
// rests while the gallery is open.
class GalleryController : public engine::SceneSingleton<GalleryController> {
public:
    engine::Ref<engine::SceneObject> GalleryRoot;
    engine::Ref<ThumbnailGrid> Grid;
    // Shown instead of the grid while no level is solved.
    engine::Ref<engine::SceneObject> EmptyNotice;
    // The side of a thumbnail's texture, in pixels.
    int ThumbnailSize = 256;

    void ShowGallery();
    void HideGallery();
    bool IsShown() const;
    // The level numbers the grid shows, in its order.
    const std::vector<int>& ShownLevels() const { return m_Levels; }
    // Plays the level of the grid's item again.
    void OnThumbnailTapped(int index);

protected:
    void Awake() override;

private:
    std::vector<int> m_Levels;
};
