/*
 * Carries out the creation mode's commands on the playground: clicks on tiles, cutting, packing
 * and stepping through the history. A click or cut that changes fragments records the state first,
 * so that one command is one step back. Selecting or deselecting a fragment is no step of its own.
 * The selection lives in the playground, where CreationHistory also sets it when it restores a
 * state. Results are told through CreationStatusLabel.
 */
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

// With nothing selected, a free tile starts a new fragment and a taken one selects its fragment.
// With a selection, a click inside it removes the tile and a click on a free neighbour adds it.
// Other clicks do nothing, so another fragment can be selected only after the current selection
// has ended.
void CreatorEditing::OnTileClicked(PuzzleTile& clickedTile) {
    PlaygroundController& p = m_Playground;
    // The pointer's ray also meets the packed copies' tiles; editing them would tear board tiles
    // away into a copy, so only the board's own tiles are edited.
    if (p.TileAt(clickedTile.FinalBoardHash()) != &clickedTile)
        return;
    FragmentController* selected = p.m_CreatorSelectedFragment.Get();
    FragmentController* holder = clickedTile.InFragment();
    if (!selected) {
        // Selecting an existing fragment changes no cells; recording it would add an empty step
        // and drop the steps that can be redone.
        if (!holder)
            p.m_CreationHistory.Record(p);
        selected = holder ? holder : p.CreateFragmentWithInitialTile(&clickedTile);
        p.m_CreatorSelectedFragment = selected;
        selected->JustSelectedInCreator();
        if (!holder)
            SayEdited();
    } else if (holder == selected) {
        p.m_CreationHistory.Record(p);
        ShrinkSelected(*selected, clickedTile);
        SayEdited();
    } else if (!holder && selected->ContainsAnyNeighbour(clickedTile)) {
        p.m_CreationHistory.Record(p);
        selected->AddPuzzleTile(&clickedTile);
        // The fragment has a new shape, so its picture and its selected look are applied again.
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
    // The fragment leaves the playground's list before it is destroyed, and the selection is
    // cleared last, so neither goes on referring to it.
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
    // No result ends the command silently with the board untouched, while an empty list is
    // explained to the author.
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
    // Recorded only once there is a cut to apply, so a failed attempt neither adds a step nor
    // clears the redo steps.
    m_Playground.m_CreationHistory.Record(m_Playground);
    m_Playground.RegenerateAllFragmentsFromDescription(*fragments);
    // The message gives the largest size really reached, which is not taken from the generator's
    // settings.
    size_t largest = 0;
    for (const GeneratorFragment& fragment : *fragments)
        largest = std::max(largest, static_cast<size_t>(fragment.TileCount()));
    CreationStatusLabel::Say(
        engine::TrFill("Cut into {1} fragments, the largest of {2} tiles: pack them next",
                       {engine::NumberText::Format(static_cast<int>(fragments->size())),
                        engine::NumberText::Format(static_cast<int>(largest))}));
}

void CreatorEditing::PackCurrentFragments() {
    PackingEngine* packing = PackingEngine::ActiveInstance();
    if (!packing)
        return;
    // Asking again while a packing is under way starts it anew without another step, so a step
    // back still leads to the state before the first request.
    if (!packing->IsPacking())
        m_Playground.m_CreationHistory.Record(m_Playground);
    packing->Repack(m_Playground.Fragments());
}

void CreatorEditing::Undo() {
    // Ignored during packing, because restoring a state replaces the fragments and copies that the
    // packing is working with.
    if (PackingEngine* packing = PackingEngine::ActiveInstance(); packing && packing->IsPacking())
        return;
    if (m_Playground.m_CreationHistory.Undo(m_Playground))
        SayRestored(true);
    else
        CreationStatusLabel::Say(engine::Tr("Nothing to undo"));
}

// Works as Undo does, with the same wait for a running packing.
void CreatorEditing::Redo() {
    if (PackingEngine* packing = PackingEngine::ActiveInstance(); packing && packing->IsPacking())
        return;
    if (m_Playground.m_CreationHistory.Redo(m_Playground))
        SayRestored(false);
    else
        CreationStatusLabel::Say(engine::Tr("Nothing to redo"));
}

// Has to run after the history has restored the state, since the counts and the packed mark are
// read from the playground as it is now. With three steps kept, one undo reports that two remain.
void CreatorEditing::SayRestored(bool undone) const {
    const PackingEngine* packing = PackingEngine::ActiveInstance();
    const bool packed = packing && !packing->PackedControllers.empty();
    const std::string fragments = engine::NumberText::Format(m_Playground.FragmentsCount());
    const std::string back =
        engine::NumberText::Format(static_cast<int>(m_Playground.m_CreationHistory.UndoCount()));
    if (undone)
        CreationStatusLabel::Say(
            packed ? engine::TrFill("Undone: {1} fragments, packed; {2} steps back remain", {fragments, back})
                   : engine::TrFill("Undone: {1} fragments; {2} steps back remain", {fragments, back}));
    else
        CreationStatusLabel::Say(packed ? engine::TrFill("Redone: {1} fragments, packed", {fragments})
                                        : engine::TrFill("Redone: {1} fragments", {fragments}));
}
