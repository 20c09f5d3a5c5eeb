/*
 * Ties one tile to its home cell, its fragment and its drawing. Init records the home cell,
 * joining a fragment reparents the tile's transform, and UpdateBorders asks that fragment which
 * home neighbours it holds. The cell the tile is over is not stored but worked out from its world
 * position on each call, which needs an active board. Changes of appearance go through the
 * GameTile found in Awake and are skipped without one.
 */
#include "core/PuzzleTile.h"

#include "core/AccessibilityOptions.h"
#include "core/Board.h"
#include "core/FragmentController.h"
#include "core/GameTile.h"
#include "core/PresentationSettings.h"
#include "engine/SceneObject.h"
#include "engine/render/Material.h"

GameTile* PuzzleTile::GetGameTile() const {
    return m_GameTile.Get();
}

FragmentController* PuzzleTile::InFragment() const {
    return m_InFragment.Get();
}

void PuzzleTile::Awake() {
    m_GameTile = GetComponent<GameTile>();
}

void PuzzleTile::Init(int boardX, int boardY, int boardSizeX, int boardSizeY) {
    FinalBoardX = boardX;
    FinalBoardY = boardY;
    // Before Awake has run there is no m_GameTile and only the home cell is recorded, so Init must
    // follow Awake for the texture part to be set.
    if (m_GameTile)
        m_GameTile->TexturePart = {static_cast<float>(boardX), static_cast<float>(boardY),
                                   static_cast<float>(boardSizeX), static_cast<float>(boardSizeY)};
}

void PuzzleTile::GetCurrentPosition(int& posX, int& posY) const {
    const Board& board = Board::RequiredActiveInstance();
    board.Geometry().CellOfPoint(GetTransform().Position(), board.BoardMinWorldCoords,
                                 board.BoardMaxWorldCoords, board.Zoom(), posX, posY);
}

int PuzzleTile::CurrentBoardHash() const {
    int x = 0, y = 0;
    GetCurrentPosition(x, y);
    return GetPositionHash(x, y);
}

void PuzzleTile::AddToFragment(FragmentController* controller) {
    // Sets only the tile's side of the link; the fragment's own map of tiles is not touched here.
    m_InFragment = controller;
    GetTransform().SetParent(&controller->GetTransform());
}

void PuzzleTile::RemoveFromFragment(FragmentController*) {
    m_InFragment = nullptr;
    // The tile moves under the board's root, or it would go on following the fragment it has left.
    GetTransform().SetParent(&Board::RequiredActiveInstance().PuzzleRoot->GetTransform());
}

void PuzzleTile::UpdateBorders() {
    engine::Vector4 flags;
    if (FragmentController* fragment = m_InFragment.Get()) {
        // Looks neighbours up by home cell, which is how the fragment keys its tiles, so moving a
        // fragment does not change its borders.
        auto has = [&](int x, int y) { return fragment->GetPuzzleAtPosition(x, y) ? 1.0f : 0.0f; };
        flags = {has(FinalBoardX + 1, FinalBoardY), has(FinalBoardX, FinalBoardY - 1),
                 has(FinalBoardX - 1, FinalBoardY), has(FinalBoardX, FinalBoardY + 1)};
    }
    GameTile* tile = m_GameTile.Get();
    if (!tile)
        return;
    engine::Vector4 d{flags.x - tile->Borders.x, flags.y - tile->Borders.y, flags.z - tile->Borders.z,
                      flags.w - tile->Borders.w};
    // One flag going from 0 to 1 gives a squared distance of 1, far above the threshold, while
    // equal flags give 0 and skip the mesh rewrite. A change to TexturePart alone does not get
    // past this test.
    if (d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w < 9.9999994e-11f)
        return;
    tile->Borders = flags;
    tile->RecreateMesh(tile->Borders, tile->TexturePart);
}

engine::Color PuzzleTile::SetSelectionStatus(bool isSelected) {
    const auto& settings = *Board::RequiredActiveInstance().PresentationSettings;
    const engine::Color safeTint = AccessibilityOptions::CurrentPalette().SelectedTint;
    // The first match wins: a palette tint with alpha above 0 replaces the selected colour, and
    // selection outranks being in a fragment.
    engine::Color color = isSelected && safeTint.a > 0 ? safeTint
                          : isSelected                 ? settings.SelectedColor
                          : m_InFragment               ? settings.InFragmentColor
                                                       : settings.NoFragmentColor;
    if (m_GameTile && m_GameTile->MyRenderer)
        m_GameTile->MyRenderer->GetMaterial().SetColor(color);
    return color;
}

void PuzzleTile::SetTexture(const std::shared_ptr<engine::Texture>& picture) {
    if (m_GameTile && m_GameTile->MyRenderer)
        m_GameTile->MyRenderer->GetMaterial().SetMainTexture(picture);
}

void PuzzleTile::MorphIntoFinalTile(std::shared_ptr<engine::Material> finalMaterial) {
    if (m_GameTile && m_GameTile->MyRenderer)
        m_GameTile->MyRenderer->SetSharedMaterial(std::move(finalMaterial));
}
