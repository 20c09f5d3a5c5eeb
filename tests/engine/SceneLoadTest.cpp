/*
 * Checks how an asynchronous scene load moves from request to activation and what happens to the
 * objects of the old scene. Two small scenes are registered and the first is loaded before each
 * test; the tests then start a load and step frames. Loading stops at 0.9, and the switch at the
 * end of a frame takes it to 1. Ref handles turn false once their object is destroyed, which is
 * how the tests see a scene go.
 */
#include "support/EngineTest.h"

#include "engine/Ref.h"
#include "engine/SceneObject.h"

using namespace engine;

namespace {

class Marker : public Behaviour<Marker> {
public:
    int Updates = 0;

protected:
    void Update() override { ++Updates; }
};

class SceneLoadTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The builders must be registered before LoadSceneNow, which looks scene 0 up by its
        // index.
        SceneManager::Register(0, "First",
                               [](Scene&) { SceneObject::Create("FirstObject")->AddComponent<Marker>(); });
        SceneManager::Register(1, "Second",
                               [](Scene&) { SceneObject::Create("SecondObject")->AddComponent<Marker>(); });
        SceneManager::LoadSceneNow(0);
    }
    // Searches the root objects of the active scene only, so after a switch the same name finds
    // the new scene's object. An empty Ref means there is none.
    static Ref<SceneObject> FindRoot(const char* name) {
        for (SceneObject* root : World::Get().RootObjects(*SceneManager::ActiveScene()))
            if (root->Name() == name)
                return root;
        return nullptr;
    }
};

} // namespace

TEST_F(SceneLoadTest, HeldActivationStopsAtNinetyPercentUntilAllowed) {
    // Taken before the load, because a plain pointer could not be tested once the object is gone.
    Ref<SceneObject> first = FindRoot("FirstObject");
    auto* survivor = SceneObject::Create("Survivor");
    auto* survivorMarker = survivor->AddComponent<Marker>();
    SceneObject::DontDestroyOnLoad(*survivor);
    Ref<SceneObject> survivorRef(survivor);

    auto load = SceneManager::LoadSceneAsync(1);
    ASSERT_TRUE(load);
    load->SetAllowSceneActivation(false);
    int completions = 0;
    load->OnCompleted([&](AsyncOperation&) { ++completions; });
    EXPECT_FLOAT_EQ(load->Progress(), 0);

    // Far more frames than an allowed load needs, so it is the hold that keeps it at 0.9.
    Frames(5);
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
    EXPECT_FALSE(load->IsDone());
    EXPECT_TRUE(first) << "the old scene runs while the activation is held";
    EXPECT_EQ(completions, 0);

    load->SetAllowSceneActivation(true);
    Frames(1);
    EXPECT_TRUE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(first);
    EXPECT_TRUE(FindRoot("SecondObject"));
    EXPECT_EQ(SceneManager::ActiveScene()->BuildIndex(), 1);
    // Fatal, since survivorMarker is a plain pointer and may be used only while its object lives.
    ASSERT_TRUE(survivorRef);
    int before = survivorMarker->Updates;
    Frames(1);
    EXPECT_EQ(survivorMarker->Updates, before + 1) << "a survivor keeps living";
}

TEST_F(SceneLoadTest, AllowedLoadReachesNinetyPercentNextFrameAndActivatesAtItsEnd) {
    auto load = SceneManager::LoadSceneAsync(1);
    float progressSeenInUpdate = -1;
    // Reads the progress from inside Update, before the switch at the end of that same frame. The
    // result goes to a variable outside the component, which does not survive the switch; -1 would
    // mean Update never ran.
    struct Probe : Behaviour<Probe> {
        std::shared_ptr<AsyncOperation> Load;
        float* Seen = nullptr;
        void Update() override { *Seen = Load->Progress(); }
    };
    auto* probe = SceneObject::Create("Probe")->AddComponent<Probe>();
    probe->Load = load;
    probe->Seen = &progressSeenInUpdate;
    Frames(1);
    EXPECT_FLOAT_EQ(progressSeenInUpdate, 0.9f);
    EXPECT_TRUE(load->IsDone());
}

TEST_F(SceneLoadTest, ReloadingTheActiveSceneBuildsItAfresh) {
    // Old and new object share a name, so only this handle turning false proves that the scene was
    // rebuilt and not kept.
    Ref<SceneObject> old = FindRoot("FirstObject");
    auto load = SceneManager::LoadSceneAsync(SceneManager::ActiveScene()->BuildIndex());
    Frames(1);
    EXPECT_TRUE(load->IsDone());
    EXPECT_FALSE(old);
    Ref<SceneObject> fresh = FindRoot("FirstObject");
    EXPECT_TRUE(fresh);
}

TEST_F(SceneLoadTest, UnknownBuildIndexGivesNoOperation) {
    // Only indices 0 and 1 are registered; an unknown one gives a null operation, so callers have
    // to test the result before using it.
    EXPECT_EQ(SceneManager::LoadSceneAsync(42), nullptr);
}
