/*
 * Drops a two-tile fragment at several offsets from its home and checks that it lands exactly on
 * the quads nearest to its tiles. Both the fragment's position and the cell its left tile reports
 * are compared.
 */
#include "support/GameSceneTest.h"

#include "core/FragmentController.h"
#include "core/GeneratorFragment.h"
#include "core/PuzzleTile.h"
#include "playground/PlaygroundController.h"
#include "presentation/BackBoardController.h"
#include "presentation/BackQuad.h"

using engine::Vector3;

// A fragment let go a little off its cells snaps onto the back board's quads under its tiles.
TEST_F(GameSceneTest, AFragmentSnapsOntoTheBackQuadsUnderItsTiles) {
    m_GameAssets.MainScene.CreationMode = true;
    StartMainScene();
    std::vector<GeneratorFragment> description(1);
    // Cells 101 and 201 are row 1 of columns 1 and 2, two tiles side by side.
    description[0].AddTile(101);
    description[0].AddTile(201);
    FragmentController& fragment =
        *PlaygroundController::ActiveInstance()->RegenerateAllFragmentsFromDescription(description)[0];
    // Puts the pivot midway between the tiles; the positions set and expected below count on that.
    fragment.CenterAroundTiles();
    struct Case {
        Vector3 Offset;
        int Left; // the cell the left tile ends on
    };
    const Case cases[] = {{{0.3f, -0.2f, 0}, 101}, {{0.7f, 1.3f, 0}, 202}, {{-1.4f, 0.45f, 0}, 1}};
    BackBoardController& board = *BackBoardController::ActiveInstance();
    for (const Case& c : cases) {
        // (-0.5, -1) is the fragment's home. Offset (0.7, 1.3) takes the left tile from (-1, -1)
        // to (-0.3, 0.3), nearest to column 2, row 2, hence 202.
        fragment.GetTransform().SetPosition(Vector3(-0.5f, -1, -0.01f) + c.Offset);
        fragment.AlignPositionToCurrentBackQuads();
        const Vector3 left = board.GetBackQuadForPosition(c.Left)->GetTransform().Position();
        // Adding 100 moves one column right, to the quad under the second tile.
        const Vector3 right = board.GetBackQuadForPosition(c.Left + 100)->GetTransform().Position();
        // Snapping changes x and y only; the depth of -0.01 is kept.
        EXPECT_EQ(fragment.GetTransform().Position(), Vector3((left.x + right.x) / 2, left.y, -0.01f))
            << c.Left;
        EXPECT_EQ(PlaygroundController::ActiveInstance()->TileAt(101)->CurrentBoardHash(), c.Left) << c.Left;
    }
}
