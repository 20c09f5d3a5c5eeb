#include "playground/CreatorEditing.h"

#include "authoring/BoardCombiner.h"
#include "authoring/GeneratorEngine.h"
#include "authoring/PackingEngine.h"
#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/SceneObject.h"
#include "engine/render/Texture2D.h"
#include "playground/PlaygroundController.h"

void CreatorEditing::OnTileClicked(PuzzleTile& clickedTile) {
    PlaygroundController& p = m_Playground;
    // The pointer's ray also meets the packed copies' tiles; editing them would tear board tiles
    // away into a copy, so only the board's own tiles are edited.
    if (p.TileAt(clickedTile.FinalBoardHash()) != &clickedTile)
        return;
    FragmentController* selected = p.m_CreatorSelectedFragment.Get();
    FragmentController* holder = clickedTile.InFragment();
    if (!selected) {
        selected = holder ? holder : p.CreateFragmentWithInitialTile(&clickedTile);
        p.m_CreatorSelectedFragment = selected;
        selected->JustSelectedInCreator();
    } else if (holder == selected) {
        ShrinkSelected(*selected, clickedTile);
    } else if (!holder && selected->ContainsAnyNeighbour(clickedTile)) {
        selected->AddPuzzleTile(&clickedTile);
        selected->SetTexture(p.CurrentPicture);
        selected->JustSelectedInCreator();
    }
}

// A fragment that loses its last tile goes, and nothing stays selected.
void CreatorEditing::ShrinkSelected(FragmentController& selected, PuzzleTile& clickedTile) {
    selected.RemovePuzzleTile(&clickedTile);
    selected.JustSelectedInCreator();
    if (selected.PuzzleCount() > 0)
        return;
    selected.BeforeDestruction();
    selected.GetSceneObject().SetActive(false);
    m_Playground.m_Fragments.Remove(&selected);
    selected.GetSceneObject().Destroy();
    m_Playground.m_CreatorSelectedFragment = nullptr;
}

void CreatorEditing::DeselectCurrentBlock() {
    if (FragmentController* selected = m_Playground.m_CreatorSelectedFragment.Get()) {
        selected->JustDeselectedInCreator();
        m_Playground.m_CreatorSelectedFragment = nullptr;
    }
}

void CreatorEditing::GenerateFragments() {
    GeneratorEngine* generator = GeneratorEngine::ActiveInstance();
    if (!generator)
        return;
    BoardCombiner combiner(m_Playground.BoardSizeX, m_Playground.BoardSizeY);
    auto fragments =
        combiner.CombineTiles(generator->MaxTiles, generator->PercentageForSmallestMerge, generator->MaxSize);
    if (fragments)
        m_Playground.RegenerateAllFragmentsFromDescription(*fragments);
}

void CreatorEditing::PackCurrentFragments() {
    if (PackingEngine* packing = PackingEngine::ActiveInstance())
        packing->Repack(m_Playground.Fragments());
}
