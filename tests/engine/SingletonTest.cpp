/*
 * Checks two kinds of component that exist once. A Keeper claims its place in Awake and outlives
 * the scene that made it, while later copies disappear; a Panel makes itself the active instance
 * in Awake, so the newest wins. Two registered scenes each create a Keeper, and the tests step a
 * frame before checking that something is gone.
 */
#include "support/EngineTest.h"

#include "engine/PersistentSingleton.h"
#include "engine/SceneSingleton.h"

using namespace engine;

namespace {

class Keeper : public PersistentSingleton<Keeper> {
public:
    bool Claimed = false;

protected:
    // Keeping the result lets the tests tell the instance that won from a copy that was refused.
    void Awake() override { Claimed = ClaimInstance(); }
};

class Panel : public SceneSingleton<Panel> {
protected:
    void Awake() override { s_ActiveInstance = this; }
};

// Each scene brings a keeper of its own, as the loader and main scenes do.
class SingletonTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (int index : {0, 1})
            SceneManager::Register(index, "Scene",
                                   [](Scene&) { SceneObject::Create("Keeper")->AddComponent<Keeper>(); });
    }
};

} // namespace

TEST_F(SingletonTest, TheFirstKeeperSurvivesSceneLoadsAndLaterOnesRemoveThemselves) {
    SceneManager::LoadSceneNow(0);
    Keeper* first = Keeper::Instance();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->Claimed);
    // Unlike the raw pointer, the Ref can be asked after a scene load whether its object still
    // lives.
    Ref<Keeper> firstRef(first);

    for (int index : {1, 0}) {
        SceneManager::LoadSceneNow(index);
        Frames(1);
        EXPECT_TRUE(firstRef) << "the first keeper survives the load of scene " << index;
        EXPECT_EQ(Keeper::Instance(), firstRef.Get());
        int keepers = 0;
        // The surviving keeper must not be among these roots either, since the expected count is 0
        // and not 1.
        for (SceneObject* root : World::Get().RootObjects(*SceneManager::ActiveScene()))
            keepers += root->GetComponent<Keeper>() != nullptr;
        EXPECT_EQ(keepers, 0) << "the copy of scene " << index << " is gone";
    }
    EXPECT_EQ(&Keeper::RequiredInstance(), firstRef.Get());
}

TEST_F(SingletonTest, AKeeperMayClaimOnceTheOldOneIsGone) {
    SceneManager::LoadSceneNow(0);
    Keeper::Instance()->GetSceneObject().Destroy();
    Frames(1);
    EXPECT_EQ(Keeper::Instance(), nullptr);
    SceneManager::LoadSceneNow(1);
    ASSERT_TRUE(Keeper::Instance());
    EXPECT_TRUE(Keeper::Instance()->Claimed);
}

TEST_F(SingletonTest, TheActiveInstanceIsTheLastCreatedAndReadsAsNoneOnceGone) {
    SceneObject::Create("A")->AddComponent<Panel>();
    Panel* b = SceneObject::Create("B")->AddComponent<Panel>();
    EXPECT_EQ(Panel::ActiveInstance(), b);
    EXPECT_EQ(&Panel::RequiredActiveInstance(), b);
    b->GetSceneObject().Destroy();
    Frames(1);
    EXPECT_EQ(Panel::ActiveInstance(), nullptr);
}

TEST_F(SingletonTest, AMissingRequiredInstanceStopsWithAReportNamingIt) {
    // This style runs the test program afresh for the child process instead of going on from a
    // bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Keeper::RequiredInstance(), "Keeper::RequiredInstance: no .*Keeper is live");
    EXPECT_DEATH(Panel::RequiredActiveInstance(), "Panel::RequiredActiveInstance: no .*Panel is live");
}
