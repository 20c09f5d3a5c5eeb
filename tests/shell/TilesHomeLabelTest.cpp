/*
 * Plays a five-column level and checks the count of tiles on their home cells that the label
 * shows. Shown finds the label by name under the active UIManager's object. Each check runs a
 * frame after the drags, so that the label can catch up.
 */
#include "playground/PlayTest.h"

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "shell/TilesHomeLabel.h"
#include "shell/UIManager.h"

#include <functional>

namespace {

const char* kFiveColumns = "5\n0|1|2|3|4\n100|101|102|103|104\n200|201|202|203|204\n300|301|302|303|304\n"
                           "400|401|402|403|404\n-4|-8\n-2|-8\n0|-8\n2|-8\n4|-8\n";

class TilesHomeLabelTest : public PlayTest {
protected:
    std::string Shown() const {
        engine::SceneObject* found = nullptr;
        // A std::function, because the lambda has to call itself for the children.
        std::function<void(engine::SceneObject&)> visit = [&](engine::SceneObject& object) {
            if (object.Name() == "TilesHomeLabel")
                found = &object;
            for (int i = 0; i < object.GetTransform().ChildCount(); ++i)
                visit(object.GetTransform().GetChild(i).Owner());
        };
        visit(UIManager::ActiveInstance()->GetSceneObject());
        // A missing label gives a text that no expectation matches, so the test fails with a
        // readable message instead of using a null pointer.
        return found ? found->GetComponent<engine::Text>()->GetText() : "(no label)";
    }
};

} // namespace

TEST_F(TilesHomeLabelTest, CountsTheTilesOnTheirHomeCells) {
    StartLevel(kFiveColumns);
    Frames(1);
    EXPECT_EQ(Shown(), "0 / 25");
    // One drag brings five tiles home, since the whole column moves together.
    DragTileTo(200, CellCentre(2, 0));
    Frames(1);
    EXPECT_EQ(Shown(), "5 / 25");
    // Columns 0 and 1 have the same shape: on each other's cells they are not home.
    DragTileTo(0, CellCentre(1, 0));
    Frames(1);
    EXPECT_EQ(Shown(), "5 / 25");
    // Column 1 goes onto column 0's cells and column 0 moves away to (0, -6), so only the five
    // tiles of column 2 still count.
    DragTileTo(100, CellCentre(0, 0));
    DragTileTo(0, CellCentre(0, -6));
    Frames(1);
    EXPECT_EQ(Shown(), "5 / 25");
}

TEST_F(TilesHomeLabelTest, AWonLevelShowsEveryTileHomeThroughItsEnd) {
    StartLevel(kFiveColumns);
    for (int column = 0; column < 5; ++column)
        DragTileTo(column * 100, CellCentre(column, 0));
    // Long enough to run on past the win, where the label must keep its final count.
    Frames(600);
    EXPECT_EQ(Shown(), "25 / 25");
}
