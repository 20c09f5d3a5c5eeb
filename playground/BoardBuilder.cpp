/*
 * Lays out a fresh board: the puzzle root is emptied, the tile map cleared, and one tile cloned
 * from the template for each cell. Tiles are placed in the root's local space, but the board
 * rectangle is gathered from their world positions, so each position is read back after the tile
 * has been placed.
 */
#include "playground/BoardBuilder.h"

#include "core/PresentationSettings.h"
#include "core/PuzzleTile.h"
#include "engine/SceneObject.h"
#include "playground/PlaygroundController.h"

using engine::Vector3;

void BoardBuilder::Rebuild(BoardTiles& tiles) const {
    PlaygroundController& p = m_Playground;
    ClearPuzzleRoot();
    tiles.Clear();
    // Starting from a new Box3 keeps the former board's extent out of this one.
    p.BoardMinWorldCoords = engine::Box3().Min;
    p.BoardMaxWorldCoords = engine::Box3().Max;
    // Positions are tile centres, so the edges lie half a tile further out: at BoardScale 0.8 a
    // tile at x = 1 spans 0.6 to 1.4.
    float h = p.PresentationSettings->BoardScale * 0.5f;
    for (int y = 0; y < p.BoardSizeY; ++y)
        for (int x = 0; x < p.BoardSizeX; ++x) {
            engine::SceneObject* object =
                engine::SceneObject::Instantiate(*p.PuzzleTileTemplate, &p.PuzzleRoot->GetTransform());
            object->GetTransform().SetLocalPosition(p.Geometry().CellCentre(x, y));
            PuzzleTile* tile = object->GetComponent<PuzzleTile>();
            tile->Init(x, y, p.BoardSizeX, p.BoardSizeY);
            tile->SetSelectionStatus(false);
            tiles.Set(PuzzleTile::GetPositionHash(x, y), tile);
            Vector3 at = object->GetTransform().Position();
            p.BoardMinWorldCoords = Vector3::Min(p.BoardMinWorldCoords, {at.x - h, at.y - h, at.z});
            p.BoardMaxWorldCoords = Vector3::Max(p.BoardMaxWorldCoords, {at.x + h, at.y + h, at.z});
        }
}

// Each child is deactivated first, so that it takes no part in the rest of the frame.
void BoardBuilder::ClearPuzzleRoot() const {
    engine::Transform& root = m_Playground.PuzzleRoot->GetTransform();
    // Runs backwards, so that a child leaving the root does not shift the indices still to come.
    for (int i = root.ChildCount() - 1; i >= 0; --i) {
        engine::SceneObject& child = root.GetChild(i).Owner();
        child.SetActive(false);
        child.Destroy();
    }
}
