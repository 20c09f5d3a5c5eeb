/*
 * Tests how the level number is read, stored and advanced across scene loads, and how the picture
 * cache keeps and replaces its texture. Keeper tests put a number in the preferences and then
 * start the main scene, whose keeper reads it. Completing a level stores the next number but goes
 * on reporting the finished one until the reload, while the debug steps and a reset change both at
 * once.
 */
#include "support/GameSceneTest.h"

#include "engine/render/Texture2D.h"
#include "levels/ProgressKeeper.h"
#include "levels/TextureFromDisk.h"

#include <any>
#include <climits>

namespace {

class ProgressKeeperTest : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        // Twelve files cover the largest catalogue used here, which has ten levels. The content
        // "0" is a valid level without fragments.
        for (int i = 1; i <= 12; ++i) {
            std::string stem = std::string("levels/level_") + (i < 10 ? "0" : "") + std::to_string(i);
            WriteAsset(stem + ".txt", "0\n");
        }
    }
    ProgressKeeper* Keeper() { return ProgressKeeper::Instance(); }
    int Stored() { return engine::Preferences::GetInt("LevelNum", 1); }
    // The number must be stored before the scene starts, because the keeper takes its level from
    // the store at that point.
    void StartOn(int level, int catalogue) {
        UseCatalogue(catalogue);
        engine::Preferences::SetInt("LevelNum", level);
        StartMainScene();
    }
};

} // namespace

TEST_F(ProgressKeeperTest, CatalogueIndexWrapsAround) {
    // Level 12 of 10 has index 11 mod 10 = 1, which is the second file. Level 10 has index 9 and
    // must not wrap.
    StartOn(12, 10);
    EXPECT_EQ(Keeper()->CurrentLevelFile(), "levels/level_02.txt");
    ResetEngine();
    StartOn(10, 10);
    EXPECT_EQ(Keeper()->CurrentLevelFile(), "levels/level_10.txt");
}

TEST_F(ProgressKeeperTest, LevelMovesFollowTheTable) {
    struct Case {
        const char* Move;
        int From, Catalogue, Stored, ReportedAfter;
    };
    // Completing at or past the end of the catalogue stores 1, so 5 and 7 of 5 both give 1. The
    // debug steps first fold the number into the catalogue: 7 of 5 has index 6 mod 5 = 1, meaning
    // level 2, so next gives 3. INT_MAX folds the same way, 2147483646 mod 5 = 1, giving 3 for
    // next and 1 for previous.
    const Case cases[] = {
        {"complete", 3, 5, 4, 3},
        {"complete", 5, 5, 1, 5},
        {"complete", 7, 5, 1, 7},
        {"next", 5, 5, 1, 1},
        {"previous", 1, 5, 5, 5},
        {"previous", 2, 5, 1, 1},
        {"next", 7, 5, 3, 3},
        // The highest level number wraps to 1 on completion; the debug steps never overflow.
        {"complete", INT_MAX, 5, 1, INT_MAX},
        {"next", INT_MAX, 5, 3, 3},
        {"previous", INT_MAX, 5, 1, 1},
        {"previous", INT_MAX, 1, 1, 1},
        // A stored number below 1 reads as level 1.
        {"complete", 0, 5, 2, 1},
        {"next", -3, 5, 2, 2},
        {"previous", -2147483647, 5, 5, 5},
    };
    for (const Case& c : cases) {
        ResetEngine();
        ProgressKeeper::Instance(); // a fresh engine has no keeper
        StartOn(c.From, c.Catalogue);
        std::string move = c.Move;
        if (move == "complete")
            Keeper()->OnLevelComplete();
        else if (move == "next")
            Keeper()->DebugMoveToNextLevel();
        else
            Keeper()->DebugMoveToPrevLevel();
        EXPECT_EQ(Stored(), c.Stored) << c.Move << " from " << c.From;
        EXPECT_EQ(Keeper()->CurrentLevel(), c.ReportedAfter) << c.Move << " from " << c.From;
    }
}

// Hand edits and older builds leave any integer in the store; each must start a playable level.
TEST_F(ProgressKeeperTest, AnyStoredLevelNumberStartsAPlayableLevel) {
    // A number below 1 is reported as 1, but one above the catalogue is reported unchanged, and
    // only the file name wraps.
    const struct {
        int Stored, Level;
        const char* File;
    } cases[] = {
        {0, 1, "levels/level_01.txt"},
        {-3, 1, "levels/level_01.txt"},
        {INT_MIN, 1, "levels/level_01.txt"},
        {-2147483647, 1, "levels/level_01.txt"},
        {INT_MAX, INT_MAX, "levels/level_07.txt"}, // index 2147483646 mod 10 = 6
    };
    for (const auto& c : cases) {
        ResetEngine();
        StartOn(c.Stored, 10);
        EXPECT_EQ(Keeper()->CurrentLevel(), c.Level) << c.Stored;
        EXPECT_EQ(Keeper()->CurrentLevelFile(), c.File) << c.Stored;
        // A reloaded scene's keeper reads the store again, with the same rule.
        Keeper()->RestartSameLevel();
        Frames(2);
        EXPECT_EQ(Keeper()->CurrentLevel(), c.Level) << c.Stored;
    }
}

TEST_F(ProgressKeeperTest, ASecondKeeperMakesTheFirstReReadAndGoes) {
    StartOn(2, 5);
    ProgressKeeper* first = Keeper();
    // The Ref shows that the object itself is still alive. Comparing raw pointers alone could be
    // fooled by a new keeper at the same address.
    engine::Ref<ProgressKeeper> firstRef(first);
    Keeper()->OnLevelComplete();
    EXPECT_EQ(Keeper()->CurrentLevel(), 2) << "the completed level is reported until the reload";
    // Written to the store behind the keeper's back, so that reading "Ada" after the reload proves
    // that the surviving keeper read the preferences again.
    engine::Preferences::SetString("PlayerName", "Ada");
    Keeper()->MoveToNextLevel();
    Frames(2);
    EXPECT_TRUE(firstRef);
    EXPECT_EQ(Keeper(), first);
    EXPECT_EQ(Keeper()->CurrentLevel(), 3);
    EXPECT_EQ(Keeper()->PlayerName(), "Ada");
    // The keeper may sit among the persistent objects or in the active scene, so both sets of
    // roots are counted to find a leftover second one.
    int keepers = 0;
    for (auto* root : engine::World::Get().RootObjects(engine::SceneManager::PersistentScene()))
        keepers += root->GetComponent<ProgressKeeper>() != nullptr;
    for (auto* root : engine::World::Get().RootObjects(*engine::SceneManager::ActiveScene()))
        keepers += root->GetComponent<ProgressKeeper>() != nullptr;
    EXPECT_EQ(keepers, 1);
}

TEST_F(ProgressKeeperTest, SessionDataSurvivesAReload) {
    StartOn(1, 5);
    Keeper()->SetSessionData("Test", std::any(42));
    Keeper()->RestartSameLevel();
    Frames(2);
    EXPECT_EQ(std::any_cast<int>(Keeper()->GetSessionData("Test")), 42);
    EXPECT_FALSE(Keeper()->GetSessionData("Nothing").has_value());
}

TEST_F(ProgressKeeperTest, ResetGoesBackToLevelOneWithoutAName) {
    StartOn(4, 5);
    Keeper()->SetPlayerName("Ada");
    Keeper()->ResetProgress();
    EXPECT_EQ(Keeper()->CurrentLevel(), 1);
    EXPECT_EQ(Keeper()->PlayerName(), "");
    EXPECT_EQ(Stored(), 1);
    // The fallback "x" tells an empty stored name from one that is not stored at all.
    EXPECT_EQ(engine::Preferences::GetString("PlayerName", "x"), "");
}

TEST_F(GameSceneTest, PictureCacheKeepsOnePicture) {
    TextureFromDisk cache;
    auto first = cache.GetTexture("levels/level_01.jpg");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Width(), 40);
    // With the file gone, a second read could not succeed, so getting the same texture back shows
    // that it came from the cache.
    std::filesystem::remove(m_Assets / "levels/level_01.jpg");
    EXPECT_EQ(cache.GetTexture("levels/level_01.jpg"), first) << "the same name is not read again";
    auto second = cache.GetTexture("levels/level_02.jpg");
    EXPECT_NE(second, first);
    // The test still holds a reference to the first texture, yet it is released. A caller must not
    // go on drawing with a picture after asking the cache for another name.
    EXPECT_TRUE(first->IsReleased()) << "asking for another name destroys the cached picture";
    EXPECT_FALSE(second->IsReleased());
}

TEST_F(GameSceneTest, MissingOrBrokenPictureLeavesTheStartingTexture) {
    WriteAsset("levels/broken.jpg", "not a jpeg");
    TextureFromDisk cache;
    for (const char* name : {"levels/missing.jpg", "levels/broken.jpg"}) {
        m_Log.Clear();
        auto texture = cache.GetTexture(name);
        // Loading a picture that is absent or cannot be decoded still returns a usable 2 x 2
        // texture, so callers need no null check for these cases. The log was cleared for this
        // name, so exactly one error must come from this request.
        EXPECT_EQ(texture->Width(), 2);
        EXPECT_EQ(texture->Height(), 2);
        EXPECT_EQ(texture->WrapMode(), engine::TextureWrapMode::Clamp);
        EXPECT_EQ(m_Log.Count(engine::LogLevel::Error, name), 1) << name;
    }
}
