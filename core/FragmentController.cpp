/*
 * Holds a group of tiles together as one fragment: a map from each tile's final board position to
 * the tile, and a list of small quads that cover the inner corners where tiles meet. Adding or
 * removing a tile changes the map first, then refreshes the borders and rebuilds the corner quads
 * from the map. Placement works on the tiles' bounding box, and the colour, outline and final
 * morph calls loop over the same two collections.
 */
#include "core/FragmentController.h"

#include "core/Board.h"
#include "core/BoardCellAnchors.h"
#include "core/GameTile.h"
#include "core/InternalQuad.h"
#include "core/PresentationSettings.h"
#include "core/PuzzleTile.h"
#include "engine/Box3.h"
#include "engine/LiveRefs.h"
#include "engine/NumberText.h"
#include "engine/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"

#include <algorithm>

using engine::Vector3;

// The map comes first because RecreateCenters finds neighbours through it. All tiles refresh their
// borders, since the new one may now touch several of them.
void FragmentController::AddPuzzleTile(PuzzleTile* puzzleTile) {
    m_PositionToTile.Set(puzzleTile->FinalBoardHash(), puzzleTile);
    puzzleTile->AddToFragment(this);
    for (PuzzleTile* tile : GetAllTiles())
        tile->UpdateBorders();
    RecreateCenters();
}

void FragmentController::RemovePuzzleTile(PuzzleTile* puzzleTile) {
    m_PositionToTile.Remove(puzzleTile->FinalBoardHash());
    puzzleTile->RemoveFromFragment(this);
    puzzleTile->SetSelectionStatus(false);
    // The removed tile has already left the map, so the loop below no longer reaches it and it
    // needs its own refresh.
    puzzleTile->UpdateBorders();
    for (PuzzleTile* tile : GetAllTiles())
        tile->UpdateBorders();
    RecreateCenters();
}

// Null means either that no tile has this final position or that the tile stored there is gone.
PuzzleTile* FragmentController::GetPuzzleAtPosition(int posX, int posY) const {
    const auto* found = m_PositionToTile.Find(PuzzleTile::GetPositionHash(posX, posY));
    return found ? found->Get() : nullptr;
}

std::vector<PuzzleTile*> FragmentController::GetAllTiles() const {
    return engine::LiveValues(m_PositionToTile);
}

// Looks at the first entry only, so it gives null for an empty fragment.
PuzzleTile* FragmentController::AnyPuzzle() const {
    auto first = m_PositionToTile.begin();
    return first == m_PositionToTile.end() ? nullptr : first->Value.Get();
}

// Compares final board positions, not where the tiles lie now, and only the four sides count: a
// tile that touches by a corner is no neighbour.
bool FragmentController::ContainsAnyNeighbour(const PuzzleTile& clickedTile) const {
    int x = clickedTile.FinalBoardX, y = clickedTile.FinalBoardY;
    return GetPuzzleAtPosition(x + 1, y) || GetPuzzleAtPosition(x - 1, y) || GetPuzzleAtPosition(x, y + 1) ||
           GetPuzzleAtPosition(x, y - 1);
}

// Writes the position hashes in map order: keys 7 and 12 become 7|12 and a line break. An empty
// fragment still writes its line break, so it keeps a line of its own.
void FragmentController::SerializeTilePositions(std::string& sb) const {
    bool first = true;
    for (const auto& entry : m_PositionToTile) {
        if (!first)
            sb += '|';
        sb += engine::NumberText::Format(entry.Key);
        first = false;
    }
    sb += '\n';
}

void FragmentController::BeforeDestruction() {
    DestroyCenters();
}

void FragmentController::DestroyCenters() {
    for (const auto& center : m_CreatedCenters)
        if (InternalQuad* quad = center.Get()) {
            // Switched off before it is destroyed, so that an old quad does not depend on the
            // moment of destruction to stop showing beside its replacement.
            quad->GetSceneObject().SetActive(false);
            quad->GetSceneObject().Destroy();
        }
    m_CreatedCenters.clear();
}

// Uses the same key as AddPuzzleTile, so that lookups by position find the tiles below this
// object.
void FragmentController::OnRecreatedAsCopy() {
    for (PuzzleTile* tile : GetSceneObject().GetComponentsInChildren<PuzzleTile>())
        m_PositionToTile.Set(tile->FinalBoardHash(), tile);
}

// Measures between cell centres, not outer edges: tiles in columns 2 to 4 give a width of 2, and a
// single tile gives 0.
Vector3 FragmentController::ComputeSize() const {
    engine::Box3 box;
    float z = GetTransform().Position().z;
    for (PuzzleTile* tile : GetAllTiles())
        box.Add({static_cast<float>(tile->FinalBoardX), static_cast<float>(tile->FinalBoardY), z});
    return box.Max - box.Min;
}

// In cell units, and half-way between cells for an even span: columns 2 to 5 give 3.5.
Vector3 FragmentController::ComputeCenteredFinalPosition() const {
    engine::Box3 box;
    float z = GetTransform().Position().z;
    for (PuzzleTile* tile : GetAllTiles())
        box.Add({static_cast<float>(tile->FinalBoardX), static_cast<float>(tile->FinalBoardY), z});
    return (box.Min + box.Max) * 0.5f;
}

void FragmentController::CenterAroundTiles() {
    engine::Box3 box;
    for (PuzzleTile* tile : GetAllTiles())
        box.Add(tile->GetTransform().Position());
    Vector3 pivot = GetTransform().Position();
    Vector3 d{(box.Min.x + box.Max.x) / 2 - pivot.x, (box.Min.y + box.Max.y) / 2 - pivot.y, 0};
    for (PuzzleTile* tile : GetAllTiles())
        tile->GetTransform().Translate(-d);
    for (const auto& center : m_CreatedCenters)
        if (center)
            center->GetTransform().Translate(-d);
    GetTransform().Translate(d);
}

// Places the pivot, not the tiles, at the middle of the quads now under the tiles, so the fit is
// right when the pivot is at the tiles' centre, as CenterAroundTiles leaves it. Tiles over no quad
// are left out of the box, and the depth is kept.
void FragmentController::AlignPositionToCurrentBackQuads() {
    const BoardCellAnchors* anchors = BoardCellAnchors::ActiveInstance();
    if (!anchors)
        return;
    engine::Box3 box;
    for (PuzzleTile* tile : GetAllTiles()) {
        int x = 0, y = 0;
        tile->GetCurrentPosition(x, y);
        if (std::optional<Vector3> anchor = anchors->CellAnchor(PuzzleTile::GetPositionHash(x, y)))
            box.Add(*anchor);
    }
    float z = GetTransform().Position().z;
    GetTransform().SetPosition({(box.Min.x + box.Max.x) / 2, (box.Min.y + box.Max.y) / 2, z});
}

void FragmentController::RecreateCenters() {
    DestroyCenters();
    for (PuzzleTile* tile : GetAllTiles())
        for (int i = -1; i <= 1; i += 2)
            for (int j = -1; j <= 1; j += 2) {
                int x = tile->FinalBoardX, y = tile->FinalBoardY;
                // A corner needs a tile on both of its sides; at an outer corner or along a
                // straight edge there is nothing to fill.
                if (!GetPuzzleAtPosition(x + i, y) || !GetPuzzleAtPosition(x, y + j))
                    continue;
                bool closed = GetPuzzleAtPosition(x + i, y + j) != nullptr;
                // In a full two by two block all four tiles see the same closed corner, so only
                // the lower left one, with i and j both 1, makes the quad. An open corner is seen
                // by just the one tile between the two arms.
                if (closed && (i < 0 || j < 0))
                    continue;
                CreateCenter(*tile, i, j, closed);
            }
}

void FragmentController::CreateCenter(const PuzzleTile& tile, int i, int j, bool closed) {
    const Board& board = Board::RequiredActiveInstance();
    // Distance from the tile's centre to the quad's, in cells. With an outline width of 0.1 and a
    // board scale of 2, c is 0.4 and the quad lies 0.8 world units away on each axis.
    float c = 0.5f - board.PresentationSettings->OutlineWidth;
    float s = board.PresentationSettings->BoardScale;
    engine::SceneObject* object =
        engine::SceneObject::Instantiate(*board.InternalQuadTemplate, &GetTransform());
    InternalQuad* quad = object->GetComponent<InternalQuad>();
    Vector3 at = tile.GetTransform().Position() +
                 Vector3(s * c * static_cast<float>(i), s * c * static_cast<float>(j), 0.0005f);
    object->GetTransform().SetPosition(at);
    quad->CompletelyClosed = closed;
    engine::Vector4 part = tile.GetGameTile() ? tile.GetGameTile()->TexturePart : engine::Vector4(0, 0, 1, 1);
    // The shift in the picture is counted in cells, so the board scale is left out here.
    quad->TexturePart = {part.x + c * static_cast<float>(i), part.y + c * static_cast<float>(j), part.z,
                         part.w};
    if (quad->MyRenderer) {
        engine::Material& material = quad->MyRenderer->GetMaterial();
        material.SetMainTexture(board.CurrentPicture);
        // Open corners are tinted by direction: slightly brighter below the tile, slightly darker
        // above it. Closed ones keep the plain colour.
        float multiplier = closed ? 1.0f : (j < 0 ? 1.04f : 0.97f);
        material.SetFloat("_ColorMultiplier", multiplier);
    }
    // A closed quad gives up the tile's depth and the small offset and lies at world z 0.
    if (closed)
        object->GetTransform().SetPosition({at.x, at.y, 0});
    quad->RecreateMesh(quad->TexturePart);
    m_CreatedCenters.emplace_back(quad);
}

// Reaches the corner quads only; the tiles' own materials are not changed here.
void FragmentController::SetTexture(const std::shared_ptr<engine::Texture>& picture) {
    for (const auto& center : m_CreatedCenters)
        if (center && center->MyRenderer)
            center->MyRenderer->GetMaterial().SetMainTexture(picture);
}

// Replaces the whole vector, including the width in x that SetOutline writes.
void FragmentController::SetNewOutline(engine::Vector4 outlineParams) {
    for (PuzzleTile* tile : GetAllTiles())
        if (auto* renderer = tile->GetSceneObject().GetComponent<engine::MeshRenderer>())
            renderer->GetMaterial().SetVector("_OutlineWidth", outlineParams);
}

void FragmentController::UpdateCenterColors(engine::Color color) {
    for (const auto& center : m_CreatedCenters)
        if (center && center->MyRenderer)
            center->MyRenderer->GetMaterial().SetColor(color);
}

// Starts from the configured tile colour and from white, not from the colours now shown, so
// repeated calls do not add up: 0.5 twice is still half. It therefore also overwrites a tint set
// earlier. Alpha is kept.
void FragmentController::SetBrightness(float brightness) {
    const engine::Color tile = Board::RequiredActiveInstance().PresentationSettings->InFragmentColor;
    auto dim = [brightness](engine::Color c) {
        return engine::Color{c.r * brightness, c.g * brightness, c.b * brightness, c.a};
    };
    for (PuzzleTile* puzzle : GetAllTiles())
        if (auto* renderer = puzzle->GetSceneObject().GetComponent<engine::MeshRenderer>())
            renderer->GetMaterial().SetColor(dim(tile));
    UpdateCenterColors(dim(engine::Color::White()));
}

void FragmentController::SetOutline(engine::Color color, float width) {
    for (PuzzleTile* tile : GetAllTiles())
        if (auto* renderer = tile->GetSceneObject().GetComponent<engine::MeshRenderer>()) {
            engine::Material& material = renderer->GetMaterial();
            // Read back first, so that only the width in x changes and the other three components
            // stay.
            engine::Vector4 params = material.GetVector("_OutlineWidth");
            params.x = width;
            material.SetVector("_OutlineWidth", params);
            material.SetVector("_OutlineColor", {color.r, color.g, color.b, color.a});
        }
}

void FragmentController::JustSelectedInCreator() {
    SelectInCreator(true);
}

void FragmentController::JustDeselectedInCreator() {
    SelectInCreator(false);
}

// The corner quads take the colour returned by the last tile, or white when the fragment has no
// tiles.
void FragmentController::SelectInCreator(bool selected) {
    engine::Color last = engine::Color::White();
    for (PuzzleTile* tile : GetAllTiles())
        last = tile->SetSelectionStatus(selected);
    UpdateCenterColors(last);
}

// Tiles and open corners take different final materials, and each morphs itself.
void FragmentController::MorphIntoFinalTiles(const std::shared_ptr<engine::Material>& finalTileMat,
                                             const std::shared_ptr<engine::Material>& finalCenterTileMat) {
    for (PuzzleTile* tile : GetAllTiles())
        tile->MorphIntoFinalTile(finalTileMat);
    // A closed centre keeps drawing with its own copy; only its component is switched off.
    for (const auto& center : m_CreatedCenters) {
        if (!center)
            continue;
        if (center->CompletelyClosed)
            center->SetEnabled(false);
        else
            center->MorphIntoFinalTile(finalCenterTileMat);
    }
}
