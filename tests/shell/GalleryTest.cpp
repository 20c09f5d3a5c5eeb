/*
 * Plays through a small campaign in the real main scene and checks what the gallery lists, how a
 * replay leaves the campaign alone, and how the record of solved levels is read from stores of
 * different ages. GalleryTest drives the UI by object name and solves levels by dragging tiles,
 * running frames after a press so that a reload can finish. SolvedRecordTest needs no play: it
 * writes the stored values first and then constructs SolvedLevels from them.
 */
#include "playground/PlayTest.h"

#include "app/MainSceneUI.h"
#include "core/PuzzleTile.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/UserDirectories.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "levels/ProgressKeeper.h"
#include "levels/SolvedLevels.h"
#include "playground/PlaygroundController.h"
#include "shell/GalleryController.h"
#include "shell/ThumbnailGrid.h"
#include "shell/UIManager.h"
#include "support/FourFragmentLevel.h"

#include <string>
#include <vector>

using engine::SceneObject;

namespace {

// The level has one fragment, made of the 25 numbers listed, so a single drag that puts tile 0 on
// cell (0, 0) completes it.
const char* kOneFragment = "1\n0|1|2|3|4|100|101|102|103|104|200|201|202|203|204|300|301|302|303|304|400|401|"
                           "402|403|404\n0|-8\n";

// A campaign of three levels: the first two of one fragment each, the third of four.
class GalleryTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // The level in progress is kept beside the preferences.
        engine::UserDirectories::Set(m_Data, m_Data);
        UseCatalogue(3);
        // Levels 2 and 3 need their pictures and files on disk before play reaches them. The text
        // of level 1 goes to StartLevel, which comes last because it begins the play.
        for (const char* name : {"levels/level_02.jpg", "levels/level_03.jpg"})
            WritePicture(name);
        WriteAsset("levels/level_02.txt", kOneFragment);
        WriteAsset("levels/level_03.txt", kFourFragments);
        StartLevel(kOneFragment);
    }
    ProgressKeeper& Keeper() const { return *ProgressKeeper::Instance(); }
    GalleryController& Gallery() const { return *GalleryController::ActiveInstance(); }
    // Searches depth first, the object itself before its children, and hidden objects too. The
    // first match in child order wins, and null means that the name is nowhere below.
    static SceneObject* Find(SceneObject& object, const std::string& name) {
        if (object.Name() == name)
            return &object;
        for (int i = 0; i < object.GetTransform().ChildCount(); ++i)
            if (SceneObject* found = Find(object.GetTransform().GetChild(i).Owner(), name))
                return found;
        return nullptr;
    }
    // Presses a shown button of the UI through its listeners, and lets a reload it starts happen.
    void Click(const std::string& name) {
        SceneObject* object = Find(UIManager::ActiveInstance()->GetSceneObject(), name);
        // An ASSERT returns from the function it stands in, so these helpers have to return void.
        ASSERT_NE(object, nullptr) << name;
        ASSERT_TRUE(object->ActiveInHierarchy()) << name << " is hidden";
        object->GetComponent<engine::Button>()->Click();
        // A reload happens at the end of the first frame, and the second frame is the new scene's
        // first.
        Frames(2);
    }
    void SolveOneFragmentLevel() {
        DragTileTo(0, CellCentre(0, 0));
        ASSERT_TRUE(Playground().LevelIsComplete());
    }
    std::vector<std::string> ThumbnailLabels() const {
        std::vector<std::string> labels;
        const ThumbnailGrid& grid = *Gallery().Grid;
        // The grid may have no thumbnail for an item; such items are skipped, so there can be
        // fewer labels than items.
        for (int i = 0; i < grid.ItemCount(); ++i)
            if (engine::Button* thumbnail = grid.ThumbnailOf(i))
                labels.push_back(
                    thumbnail->GetSceneObject().GetComponentInChildren<engine::Text>()->GetText());
        return labels;
    }
};

} // namespace

TEST_F(GalleryTest, ListsExactlyTheSolvedLevelsAndAReplayLeavesTheCampaignWhereItWas) {
    // Nothing is solved yet, so the gallery opens with its notice and no thumbnails.
    Click("OptionsButton");
    Click("GalleryButton");
    EXPECT_TRUE(Gallery().IsShown());
    EXPECT_TRUE(Find(UIManager::ActiveInstance()->GetSceneObject(), "EmptyNotice")->ActiveInHierarchy());
    EXPECT_TRUE(ThumbnailLabels().empty());
    Click("GalleryDoneButton");

    SolveOneFragmentLevel();
    Click(MainSceneUI::kNextLevelButton);
    SolveOneFragmentLevel();
    Click(MainSceneUI::kNextLevelButton);
    ASSERT_EQ(Keeper().CurrentLevel(), 3);
    // Level 3 half done: its first fragment home.
    DragTileTo(0, CellCentre(0, 0));
    // Tile 0 on hash 0 marks level 3 as begun. The same check after the replay shows that this
    // half-done board has come back.
    ASSERT_EQ(Tile(0)->CurrentBoardHash(), 0);

    Click("OptionsButton");
    Click("GalleryButton");
    // Level 3 is the current level but not yet solved, so it is not listed.
    EXPECT_EQ(Gallery().ShownLevels(), (std::vector<int>{1, 2}));
    EXPECT_EQ(ThumbnailLabels(), (std::vector<std::string>{"1", "2"}));
    const auto* picture = Gallery().Grid->ThumbnailOf(1)->GetComponent<engine::Image>();
    ASSERT_NE(picture->Sprite, nullptr);
    EXPECT_LE(picture->Sprite->Width(), Gallery().ThumbnailSize) << "a thumbnail, not the picture";
    EXPECT_GT(picture->Sprite->Width(), 2) << "decoded";

    // Playing level 1 again.
    Gallery().Grid->ThumbnailOf(0)->Click();
    // The thumbnail is pressed directly and not through Click, so the frames for the reload are
    // run here.
    Frames(2);
    EXPECT_FALSE(Gallery().IsShown());
    EXPECT_EQ(Keeper().CurrentLevel(), 1);
    EXPECT_TRUE(Keeper().IsReplaying());
    // CurrentLevel is 1 during the replay while the stored LevelNum stays 3, so leaving the game
    // now would not lose the campaign's place.
    EXPECT_EQ(engine::Preferences::GetInt("LevelNum"), 3);
    EXPECT_NE(Tile(0)->CurrentBoardHash(), 0) << "the replay starts afresh";
    SolveOneFragmentLevel();
    EXPECT_EQ(engine::Preferences::GetInt("LevelNum"), 3) << "winning a replay moves nothing";
    EXPECT_TRUE(Find(UIManager::ActiveInstance()->GetSceneObject(), "NormalUI")->ActiveInHierarchy());

    // After a replay of level 1 the next level is the campaign's level 3, not level 2.
    Click(MainSceneUI::kNextLevelButton);
    EXPECT_EQ(Keeper().CurrentLevel(), 3);
    EXPECT_FALSE(Keeper().IsReplaying());
    EXPECT_EQ(Tile(0)->CurrentBoardHash(), 0) << "the campaign's level as it was left";
    EXPECT_EQ(Keeper().SolvedLevelNumbers(), (std::vector<int>{1, 2}));
}

// Playing the last level again ends as any level does, and back in the campaign the record keeps
// each level once.
TEST_F(GalleryTest, AReplayedLevelIsRecordedOnce) {
    SolveOneFragmentLevel();
    Click(MainSceneUI::kNextLevelButton);
    // The campaign stands at level 2 when level 1 is solved for the second time. The next button
    // leads back to 2, and the record still holds a single line for level 1.
    Keeper().ReplayLevel(1);
    Frames(2);
    SolveOneFragmentLevel();
    Click(MainSceneUI::kNextLevelButton);
    EXPECT_EQ(Keeper().CurrentLevel(), 2);
    EXPECT_EQ(engine::Preferences::GetString(SolvedLevels::kKey), "levels/level_01.txt\n");
}

// HasRecord tells a store that has no record at all from one that has. Only without a record is
// the list worked out from LevelNum.
struct StoredCase {
    const char* Name;
    bool HasRecord;
    const char* Record;
    int LevelNum;
    std::vector<int> Solved;
};

class SolvedRecordTest : public GameSceneTest, public testing::WithParamInterface<StoredCase> {};

// A store from before the record counts the levels before the stored number; a record names
// levels by their files, and one the catalogue no longer has is left out.
TEST_P(SolvedRecordTest, ReadsStoresOldAndNew) {
    const StoredCase& c = GetParam();
    // The catalogue of four levels caps what an older store can claim: a LevelNum of 9 gives
    // levels 1 to 4, not 1 to 8.
    UseCatalogue(4);
    engine::Preferences::SetInt("LevelNum", c.LevelNum);
    if (c.HasRecord)
        engine::Preferences::SetString(SolvedLevels::kKey, c.Record);
    EXPECT_EQ(SolvedLevels(*m_GameAssets.Levels, "LevelNum").Levels(), c.Solved);
}

// A record wins over LevelNum: with LevelNum 4 and a record of levels 3 and 1 the result is {1,
// 3}, in ascending order and without level 2. Blank lines are skipped, and a last line without a
// line break still counts. The names become part of the test names, so they may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Stores, SolvedRecordTest,
    testing::Values(
        StoredCase{"FreshStore", false, "", 1, {}},
        StoredCase{"OlderStoreOnLevelThree", false, "", 3, {1, 2}},
        StoredCase{"OlderStoreBeyondTheCatalogue", false, "", 9, {1, 2, 3, 4}},
        StoredCase{"RecordInPlayOrder", true, "levels/level_03.txt\nlevels/level_01.txt\n", 4, {1, 3}},
        StoredCase{"EmptyRecordAfterAReset", true, "", 3, {}},
        StoredCase{"UnknownAndBlankLines", true, "levels/gone.txt\n\nlevels/level_02.txt", 1, {2}}),
    [](const auto& info) { return std::string(info.param.Name); });
