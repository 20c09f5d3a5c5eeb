#pragma once

struct UIAssets;
namespace engine {
class Transform;
}

// The main scene's way to puzzles of the player's own photos: the new-puzzle and my-puzzles buttons
// beside the options button and on the end panel, the framing panel with the difficulty steps, the
// panel that shows the making's progress, the list of the player's puzzles and the message panel.
class MainScenePhotoUI {
public:
    // Object names the tests and the page press.
    static constexpr const char* kNewPuzzleButton = "NewPuzzleButton";
    static constexpr const char* kMyPuzzlesButton = "MyPuzzlesButton";
    static constexpr const char* kMakePuzzleButton = "MakePuzzleButton";
    static constexpr const char* kCancelMakingButton = "CancelMakingButton";

    // The components and the panels, under the UI's root; the top buttons under topBar (a layer below
    // the other panels), one more on the end panel's card.
    static void Build(const UIAssets* assets, engine::Transform& root, engine::Transform& topBar,
                      engine::Transform& endPanel);
};
