#pragma once

#include "core/PuzzleStatus.h"
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/OrderedMap.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"
#include "engine/Vector4.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Material;
class Texture;
} // namespace engine

class InternalQuad;
class PuzzleTile;

// A set of tiles that move together, keyed by their home cells.
class FragmentController : public engine::Behaviour<FragmentController> {
public:
    FragmentController() { m_CreatedCenters.reserve(10); }
    // A clone copies the child objects but not the tile map; OnRecreatedAsCopy fills it.
    FragmentController(const FragmentController& other)
        : Behaviour(other), m_CreatedCenters(other.m_CreatedCenters), m_PuzzleStatus(other.m_PuzzleStatus) {}

    void AddPuzzleTile(PuzzleTile* puzzleTile);
    void RemovePuzzleTile(PuzzleTile* puzzleTile);
    PuzzleTile* GetPuzzleAtPosition(int posX, int posY) const;
    // The tiles in map order.
    std::vector<PuzzleTile*> GetAllTiles() const;
    PuzzleTile* AnyPuzzle() const;
    bool ContainsAnyNeighbour(const PuzzleTile& clickedTile) const;
    int PuzzleCount() const { return m_PositionToTile.Count(); }
    ::PuzzleStatus PuzzleStatus() const { return m_PuzzleStatus; }
    void SetPuzzleStatus(::PuzzleStatus newStatus) { m_PuzzleStatus = newStatus; }
    // Appends the fragment's line of the level data file: its hashes joined by "|", then a line end.
    void SerializeTilePositions(std::string& sb) const;
    void BeforeDestruction();
    void OnRecreatedAsCopy();

    engine::Vector3 ComputeSize() const;
    engine::Vector3 ComputeCenteredFinalPosition() const;
    // Moves the pivot to the centre of the tiles' bounding box; no tile moves in the world.
    void CenterAroundTiles();
    // Snaps the fragment onto the board cells its tiles are over.
    void AlignPositionToCurrentBackQuads();

    // Appearance.
    void RecreateCenters();
    void SetTexture(const std::shared_ptr<engine::Texture>& picture);
    void SetNewOutline(engine::Vector4 outlineParams);
    void UpdateCenterColors(engine::Color color);
    // Tints the whole fragment darker (below 1) than it is drawn in play, or back at 1: a fade that
    // stands in for motion.
    void SetBrightness(float brightness);
    // The tiles' outline, colour and width in cells, as the selection draws it around the fragment.
    void SetOutline(engine::Color color, float width);
    void JustSelectedInCreator();
    void JustDeselectedInCreator();
    void MorphIntoFinalTiles(const std::shared_ptr<engine::Material>& finalTileMat,
                             const std::shared_ptr<engine::Material>& finalCenterTileMat);

    const std::vector<engine::Ref<InternalQuad>>& CreatedCenters() const { return m_CreatedCenters; }

private:
    void SelectInCreator(bool selected);
    void DestroyCenters();
    void CreateCenter(const PuzzleTile& tile, int i, int j, bool closed);

    engine::OrderedMap<int, engine::Ref<PuzzleTile>> m_PositionToTile;
    std::vector<engine::Ref<InternalQuad>> m_CreatedCenters;
    ::PuzzleStatus m_PuzzleStatus = ::PuzzleStatus::LayingOutsideBoard;
};
