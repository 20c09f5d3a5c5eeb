#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Ref.h"

#include <memory>

namespace engine {
class Material;
class Texture;
} // namespace engine

class FragmentController;
class GameTile;

// One square of the picture: knows its home cell and which cell it is over now.
class PuzzleTile : public engine::Behaviour<PuzzleTile> {
public:
    int FinalBoardX = 0;
    int FinalBoardY = 0;

    // A cell's key: column × 100 + row.
    static int GetPositionHash(int posX, int posY) { return posX * 100 + posY; }
    static void GetCoordinatesFromHash(int hash, int& posX, int& posY) {
        posX = hash / 100;
        posY = hash % 100;
    }

    void Init(int boardX, int boardY, int boardSizeX, int boardSizeY);
    // The cell under the tile's world position; may lie outside the board.
    void GetCurrentPosition(int& posX, int& posY) const;
    void AddToFragment(FragmentController* controller);
    void RemoveFromFragment(FragmentController* controller);

    FragmentController* InFragment() const;
    GameTile* GetGameTile() const;
    int FinalBoardHash() const { return GetPositionHash(FinalBoardX, FinalBoardY); }
    int CurrentBoardHash() const;

    // Recomputes the joined-edge flags from the fragment; rewrites the mesh only on a change.
    void UpdateBorders();
    // Tints the tile by its state and returns the colour it took.
    engine::Color SetSelectionStatus(bool isSelected);
    void SetTexture(const std::shared_ptr<engine::Texture>& picture);
    void MorphIntoFinalTile(std::shared_ptr<engine::Material> finalMaterial);

protected:
    void Awake() override;

private:
    engine::Ref<GameTile> m_GameTile;
    engine::Ref<FragmentController> m_InFragment;
};
