#pragma once

class FragmentController;
class PlaygroundController;
class PuzzleTile;

// Play without dragging. A press and release on a fragment with no motion between them is played
// as any release is (the fragment lies down where it is), and then selects the fragment: it stands
// lifted, following nothing. The next tap on the board puts it down with the tapped tile on the cell
// under the tap, by the usual put-down rules; a tap on it again or beside the board puts it back.
// Works on the playground's tap fields.
class TapPlacement {
public:
    explicit TapPlacement(PlaygroundController& playground) : m_Playground(playground) {}

    // A press on a tile in play. True when it is the tap that puts the selected fragment down and
    // must pick up nothing; otherwise it is remembered, for the release to tell a tap from a drag.
    bool OnPress(PuzzleTile& tile) const;
    // Runs the release given, the drag's own, and then what the tap adds to it.
    template <typename Release>
    void OnRelease(Release&& release) const {
        FragmentController* tapped = TappedFragment();
        const bool selectionTap = !tapped && HasSelection();
        // The press said the fragment was picked up, and the tap keeps it so: its release is not told.
        QuietRelease(tapped != nullptr);
        release();
        QuietRelease(false);
        if (tapped)
            Select(*tapped);
        else if (selectionTap)
            PutSelectionDown();
        Forget();
    }

    // Lowers the selected fragment back where it lay and forgets it.
    void Deselect() const;

    // The lift of a selected fragment, in world units.
    static constexpr float kSelectionLift = 0.15f;

private:
    bool HasSelection() const;
    void QuietRelease(bool quiet) const;
    // The active fragment, when this release ends a tap on it that selects it.
    FragmentController* TappedFragment() const;
    void Select(FragmentController& fragment) const;
    void PutSelectionDown() const;
    void Forget() const;

    PlaygroundController& m_Playground;
};
