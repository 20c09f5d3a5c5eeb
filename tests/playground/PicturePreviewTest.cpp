/*
 * Switches the picture preview on and off during level 1 and checks both what is shown and whether
 * a drag still moves a fragment. Frames are run between the checks because the fade needs them,
 * while the input block is set and lifted within the toggle call itself. The same drag is tried in
 * both states, so only the preview can explain the different results.
 */
#include "playground/PlayTest.h"

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "playground/InputManager.h"
#include "playground/PicturePreview.h"
#include "playground/PlaygroundController.h"

using engine::Vector3;

namespace {

// A cell's number is 100 × x + y, so the first fragment is the whole column x = 0.
const char* kTwoColumns = "2\n0|1|2|3|4\n100|101|102|103|104|200|201|202|203|204|300|301|302|303|304|400|"
                          "401|402|403|404\n-2|-8\n2|-8\n";

class PicturePreviewTest : public PlayTest {
protected:
    static PicturePreview& Preview() { return *PicturePreview::ActiveInstance(); }
    static bool ImageShown() { return Preview().Image->GetSceneObject().ActiveSelf(); }
};

} // namespace

TEST_F(PicturePreviewTest, ThePictureFadesInOverARestingBoardAndOutAgain) {
    StartLevel(kTwoColumns);
    EXPECT_FALSE(ImageShown());
    Preview().Toggle();
    EXPECT_TRUE(ImageShown());
    EXPECT_TRUE(InputManager::ActiveInstance()->IsInputBlocked());
    Frames(30);
    EXPECT_FLOAT_EQ(Preview().Opacity(), 1);

    // The board rests: a drag changes nothing.
    FragmentController* fragment = FragmentOf(0);
    const Vector3 before = fragment->GetTransform().Position();
    DragTileTo(0, CellCentre(0, 0));
    EXPECT_EQ(fragment->GetTransform().Position(), before);
    EXPECT_EQ(fragment->PuzzleStatus(), PuzzleStatus::LayingOutsideBoard);

    // The block ends at once, before the picture has gone: it is still active two frames later.
    Preview().Toggle();
    EXPECT_FALSE(InputManager::ActiveInstance()->IsInputBlocked());
    Frames(2);
    EXPECT_TRUE(ImageShown()) << "it fades out";
    Frames(30);
    EXPECT_FALSE(ImageShown());
    DragTileTo(0, CellCentre(0, 0));
    EXPECT_EQ(fragment->PuzzleStatus(), PuzzleStatus::LayingOnBoard);
}
