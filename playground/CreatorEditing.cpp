#include "playground/CreatorEditing.h"

#include "authoring/BoardCombiner.h"
#include "authoring/CreationStatusLabel.h"
#include "authoring/GeneratorEngine.h"
#include "authoring/PackingEngine.h"
#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/NumberText.h"
#include "engine/SceneObject.h"
#include "engine/Translations.h"
#include "engine/render/Texture2D.h"
#include "playground/PlaygroundController.h"

#include <algorithm>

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
        if (!holder)
            SayEdited();
    } else if (holder == selected) {
        ShrinkSelected(*selected, clickedTile);
        SayEdited();
    } else if (!holder && selected->ContainsAnyNeighbour(clickedTile)) {
        selected->AddPuzzleTile(&clickedTile);
        selected->SetTexture(p.CurrentPicture);
        selected->JustSelectedInCreator();
        SayEdited();
    }
}

void CreatorEditing::SayEdited() const {
    CreationStatusLabel::Say(engine::TrFill("{1} fragments, edited: pack them before saving",
                                            {engine::NumberText::Format(m_Playground.FragmentsCount())}));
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
    if (!fragments)
        return;
    // A cut with no fragment would leave every tile free: the author keeps the work instead.
    if (fragments->empty()) {
        CreationStatusLabel::Say(
            engine::TrFill("No fragments with these values (largest {1}): the previous cut stays",
                           {engine::NumberText::Format(generator->MaxSize)}));
        return;
    }
    m_Playground.RegenerateAllFragmentsFromDescription(*fragments);
    size_t largest = 0;
    for (const GeneratorFragment& fragment : *fragments)
        largest = std::max(largest, static_cast<size_t>(fragment.TileCount()));
    CreationStatusLabel::Say(
        engine::TrFill("Cut into {1} fragments, the largest of {2} tiles: pack them next",
                       {engine::NumberText::Format(static_cast<int>(fragments->size())),
                        engine::NumberText::Format(static_cast<int>(largest))}));
}

void CreatorEditing::PackCurrentFragments() {
    if (PackingEngine* packing = PackingEngine::ActiveInstance())
        packing->Repack(m_Playground.Fragments());
}
