/*
 * Clicks board cells in the main scene's creation mode and checks which cells each fragment holds,
 * which fragment is selected and what colour the tiles take. Clicks go straight to the
 * playground's tile handler, and the outcome is read back from its selection, its fragment list
 * and the tiles' materials. The selection carries over from click to click, so the order of clicks
 * within a test matters. The later tests go on to generated fragments and to the copies that
 * packing makes of them.
 */
#include "support/GameSceneTest.h"

#include "authoring/GeneratorEngine.h"
#include "authoring/PackingEngine.h"
#include "core/FragmentController.h"
#include "core/GameTile.h"
#include "core/PresentationSettings.h"
#include "core/PuzzleTile.h"
#include "engine/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "playground/PlaygroundController.h"

#include <set>

namespace {

// The creation mode's cell-by-cell editing on the real main scene.
class CreatorEditingTest : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        // The mode has to be set before StartMainScene, so that the scene starts with it.
        m_GameAssets.MainScene.CreationMode = true;
        StartMainScene();
    }
    static PlaygroundController& P() { return *PlaygroundController::ActiveInstance(); }
    static PuzzleTile* Tile(int hash) { return P().TileAt(hash); }
    static void Click(int hash) { P().OnTileClicked(Tile(hash)); }
    static FragmentController* Selected() { return P().CreatorSelectedFragment(); }
    // Reads the tiles' home cells, not where they lie now. Being a set, it hides a cell held twice
    // within one fragment.
    static std::set<int> Cells(const FragmentController* fragment) {
        std::set<int> cells;
        for (PuzzleTile* tile : fragment->GetAllTiles())
            cells.insert(tile->FinalBoardHash());
        return cells;
    }
    static engine::Color ColourOf(int hash) {
        return Tile(hash)->GetGameTile()->MyRenderer->GetMaterial().GetColor();
    }
    const PresentationSettings& Look() const { return *m_GameAssets.Presentation; }
    // A selected fragment of the given cells, grown from the first.
    static FragmentController* Grow(std::initializer_list<int> cells) {
        // Needs an empty selection and a free first cell, so that the first click makes the
        // fragment. Each later cell must share an edge with one already held, or its click adds
        // nothing; a cell given twice would be taken out again.
        for (int hash : cells)
            Click(hash);
        return Selected();
    }
};

TEST_F(CreatorEditingTest, AClickWithNothingSelectedMakesOrSelectsAFragment) {
    Click(202);
    FragmentController* made = Selected();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Cells(made), (std::set<int>{202}));
    EXPECT_EQ(P().FragmentsCount(), 1);
    EXPECT_EQ(ColourOf(202), Look().SelectedColor);
    EXPECT_EQ(ColourOf(0), Look().NoFragmentColor);

    Click(302); // grows it
    P().DeselectCurrentBlock();
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_EQ(ColourOf(302), Look().InFragmentColor);
    Click(302);
    EXPECT_EQ(Selected(), made) << "a click on a held tile selects its fragment";
    EXPECT_EQ(ColourOf(202), Look().SelectedColor);
    EXPECT_EQ(P().FragmentsCount(), 1);
}

TEST_F(CreatorEditingTest, ASelectedFragmentGrowsOnlyByFreeEdgeNeighbours) {
    struct Case {
        int click;
        std::set<int> after;
        const char* why;
    };
    // The rows build on each other, as all the clicks go to one fragment. 102 comes last because
    // it lies right above 101: once held, it would make 101 an edge neighbour and spoil the corner
    // case.
    const Case cases[] = {
        {203, {202, 203}, "free and above"},
        {101, {202, 203}, "free but only touching a corner"},
        {404, {202, 203}, "free and far away"},
        {0, {202, 203}, "held by another fragment"},
        {102, {102, 202, 203}, "free and to the left"},
    };
    Click(0);
    // Without this, 0's fragment would still be selected, and 202, which touches none of its
    // cells, would be refused instead of starting a second fragment.
    P().DeselectCurrentBlock();
    FragmentController* other = P().Fragments()[0];
    Click(202);
    FragmentController* selected = Selected();
    for (const Case& c : cases) {
        Click(c.click);
        EXPECT_EQ(Cells(selected), c.after) << c.why;
        EXPECT_EQ(Selected(), selected) << c.why;
    }
    EXPECT_EQ(Cells(other), (std::set<int>{0}));
    EXPECT_EQ(ColourOf(203), Look().SelectedColor);
    EXPECT_EQ(ColourOf(0), Look().InFragmentColor);
}

TEST_F(CreatorEditingTest, ClickingOwnTilesShrinksTheFragmentUntilItIsGone) {
    FragmentController* row = Grow({101, 201, 301});
    Click(201);
    EXPECT_EQ(Cells(row), (std::set<int>{101, 301})) << "the middle goes; the ends need not touch";
    EXPECT_EQ(ColourOf(201), Look().NoFragmentColor);
    EXPECT_EQ(Selected(), row);
    Click(101);
    Click(301);
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_EQ(P().FragmentsCount(), 0);
    EXPECT_EQ(ColourOf(301), Look().NoFragmentColor);
    // The tile is looked at a frame later, so it has to survive the removal of its fragment and
    // not just the click.
    Frames(1);
    EXPECT_EQ(Tile(301)->InFragment(), nullptr);
    EXPECT_TRUE(Tile(301)->GetSceneObject().ActiveInHierarchy()) << "the tile outlives its fragment";
}

TEST_F(CreatorEditingTest, DeselectingWithNothingSelectedChangesNothing) {
    Grow({0, 1});
    P().DeselectCurrentBlock();
    // The first call ends the selection; this second one is the call under test.
    P().DeselectCurrentBlock();
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_EQ(P().FragmentsCount(), 1);
    EXPECT_EQ(ColourOf(0), Look().InFragmentColor);
}

TEST_F(CreatorEditingTest, GeneratingReplacesEveryFragmentAndEndsTheSelection) {
    Grow({0, 1, 2});
    engine::Random::Seed(9);
    P().GenerateFragments();
    EXPECT_EQ(Selected(), nullptr);
    std::multiset<int> cells;
    for (FragmentController* fragment : P().Fragments())
        for (int hash : Cells(fragment))
            cells.insert(hash);
    // The multiset counts a cell once for each fragment that holds it, the set below counts
    // distinct cells. Both give 25 only if the fragments cover the 5 by 5 board without sharing a
    // cell.
    EXPECT_EQ(cells.size(), 25u);
    EXPECT_EQ(std::set<int>(cells.begin(), cells.end()).size(), 25u);
    EXPECT_LE(P().FragmentsCount(), GeneratorEngine::ActiveInstance()->MaxTiles);
    EXPECT_EQ(ColourOf(0), Look().InFragmentColor);
}

TEST_F(CreatorEditingTest, GenerationUsesTheGeneratorsParametersAndAFailureKeepsTheBoard) {
    GeneratorEngine& generator = *GeneratorEngine::ActiveInstance();
    generator.SetMaxTiles("20");
    generator.SetMaxSize("2");
    engine::Random::Seed(2);
    P().GenerateFragments();
    // Both limits can hold at once: twenty fragments cover the 25 cells as five pairs and fifteen
    // singles, 10 + 15.
    EXPECT_GE(P().FragmentsCount(), 20);
    for (FragmentController* fragment : P().Fragments())
        EXPECT_LE(fragment->PuzzleCount(), 2);
    int before = P().FragmentsCount();
    // A limit that can't be met: even one fragment of all 25 cells leaves the count at 1, above 0.
    generator.SetMaxTiles("0");
    generator.SetMaxSize("25");
    P().GenerateFragments(); // merges down to one fragment, then finds no neighbour
    EXPECT_EQ(P().FragmentsCount(), before);
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Error, "no neighbour"), 1);
}

TEST_F(CreatorEditingTest, ClicksOnPackedCopiesEditNothing) {
    engine::Random::Seed(4);
    P().GenerateFragments();
    P().PackCurrentFragments();
    Frames(1);
    FragmentController* copy = PackingEngine::ActiveInstance()->PackedControllers.front().Get();
    const int tiles = copy->PuzzleCount();
    P().OnTileClicked(copy->AnyPuzzle());
    EXPECT_EQ(Selected(), nullptr);
    // The copy is clicked once with nothing selected and once more with this live fragment
    // selected, since a click takes a different path in each case.
    Click(P().Fragments().front()->AnyPuzzle()->FinalBoardHash());
    P().OnTileClicked(copy->AnyPuzzle());
    EXPECT_EQ(copy->PuzzleCount(), tiles);
    for (PuzzleTile* tile : P().BoardTiles())
        EXPECT_TRUE(tile->GetTransform().IsChildOf(P().PuzzleRoot->GetTransform()));
}

TEST_F(CreatorEditingTest, PackingStartsTheSearchOverTheLiveFragments) {
    engine::Random::Seed(4);
    P().GenerateFragments();
    P().PackCurrentFragments();
    // The search is still open when the call returns and is done one frame later, so the copies
    // can be counted only after Frames(1).
    EXPECT_TRUE(PackingEngine::ActiveInstance()->IsPacking());
    Frames(1);
    EXPECT_FALSE(PackingEngine::ActiveInstance()->IsPacking());
    EXPECT_EQ(PackingEngine::ActiveInstance()->PackedControllers.size(),
              static_cast<size_t>(P().FragmentsCount()));
}

} // namespace
