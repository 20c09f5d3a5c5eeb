#pragma once

struct GameAssets;

// The creation mode's panel over the board: the generator's three fields, the level file's name
// with load, save and new-name buttons, a status line, and generate, pack, deselect, undo and redo
// below the board. Its root carries the GeneratorEngine, which hides the panel outside creation mode.
class CreationPanel {
public:
    static void Build(const GameAssets& assets);
};
