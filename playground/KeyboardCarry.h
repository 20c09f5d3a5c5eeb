#pragma once

class FragmentController;
class PlaygroundController;

// Play from the keyboard: a fragment picked up by the keyboard lies over the board cell by cell,
// its tiles on the cells' centres, and moves by whole cells within the board; the put-down is a
// release where it lies (the usual rules, sounds, completion and undo history), the send-back the
// usual one. Works on the playground's drag fields and its keyboard fields; the pointer's own
// following keeps the fragment where the keys put it.
class KeyboardCarry {
public:
    explicit KeyboardCarry(PlaygroundController& playground) : m_Playground(playground) {}

    // The fragment the keyboard carries now, or null (also once something else took it over).
    FragmentController* Carried() const;
    // Picks the fragment up over the board: where it lay on the board, else at the first place from
    // the board's top left where it lies on free cells, else where it lies on the board at all.
    void PickUp(FragmentController& fragment) const;
    // Moves the carried fragment by whole cells; it stays within the board.
    void Move(int columns, int rows) const;
    // Puts the carried fragment down where it lies, as a release there does.
    void PutDown() const;
    // Returns the carried fragment to where and how it lay before the pick-up.
    void SendBack() const;

private:
    // Whether the fragment, its first tile on cell (x, y), lies wholly over the board and, with
    // `free`, only over cells that no other fragment on the board takes.
    bool Fits(const FragmentController& fragment, int x, int y, bool free) const;
    // Lays the carried fragment with its first tile on the carry's cell.
    void Place() const;

    PlaygroundController& m_Playground;
};
