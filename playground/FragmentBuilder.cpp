#include "playground/FragmentBuilder.h"

#include "core/FragmentController.h"
#include "core/GeneratorFragment.h"
#include "core/PuzzleTile.h"
#include "engine/SceneObject.h"
#include "engine/render/Texture2D.h"
#include "playground/PlaygroundController.h"

std::vector<FragmentController*>
FragmentBuilder::Build(const std::vector<GeneratorFragment>& descriptions) const {
    std::vector<FragmentController*> result;
    for (const GeneratorFragment& description : descriptions) {
        std::vector<int> hashes = description.IncludedTiles.Keys();
        if (hashes.empty())
            continue;
        FragmentController* fragment =
            m_Playground.CreateFragmentWithInitialTile(m_Playground.TileAt(hashes.front()));
        for (size_t i = 1; i < hashes.size(); ++i)
            fragment->AddPuzzleTile(m_Playground.TileAt(hashes[i]));
        fragment->SetTexture(m_Playground.CurrentPicture);
        result.push_back(fragment);
    }
    FreeTilesOfDestroyedFragments();
    for (PuzzleTile* tile : m_Playground.BoardTiles())
        tile->SetSelectionStatus(false);
    return result;
}

// A tile no new fragment took over would go with its old fragment at the end of the frame; freed,
// it no longer draws the old fragment's edges, which outlined a cut that was gone.
void FragmentBuilder::FreeTilesOfDestroyedFragments() const {
    for (PuzzleTile* tile : m_Playground.BoardTiles())
        if (FragmentController* owner = tile->InFragment();
            owner && owner->GetSceneObject().IsDestroyPending()) {
            tile->RemoveFromFragment(owner);
            tile->UpdateBorders();
        }
}
