#pragma once

class FragmentController;
class PlaygroundController;
class PuzzleTile;

// The creation mode's editing of the playground: fragments grown and shrunk cell by cell around a
// selected fragment, the selection ended, the board cut by the generator, copies packed beside it.
class CreatorEditing {
public:
    explicit CreatorEditing(PlaygroundController& playground) : m_Playground(playground) {}

    void OnTileClicked(PuzzleTile& clickedTile);
    void DeselectCurrentBlock();
    void GenerateFragments();
    void PackCurrentFragments();
    void Undo();
    void Redo();

private:
    void ShrinkSelected(FragmentController& selected, PuzzleTile& clickedTile);
    void SayEdited() const;
    void SayRestored(bool undone) const;

    PlaygroundController& m_Playground;
};
