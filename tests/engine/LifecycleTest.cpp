/*
 * Pins down when components receive their callbacks and when destroyed objects disappear. A
 * recording component appends each callback, partly with the frame number, to one global list, and
 * the tests compare that list with the expected sequence after stepping frames. Other tests hold
 * weak references across a destruction and check that they turn false at the end of the frame. The
 * global list has to be emptied before each test, which the fixture does.
 */
#include "support/EngineTest.h"

#include "engine/Ref.h"
#include "engine/SceneObject.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Shared by all recorders, so the list shows the order between objects as well as within one.
std::vector<std::string> g_Calls;

class Recorder : public Behaviour<Recorder> {
public:
    // Passing the tag here makes it available to Awake, which can run before AddComponent returns;
    // a tag assigned afterwards comes too late for that callback.
    explicit Recorder(std::string tag = "") : Tag(std::move(tag)) {}
    std::string Tag;
    // Creates an object with a recorder in its first Update.
    std::string SpawnInUpdate;

protected:
    void Awake() override { g_Calls.push_back(Tag + ".Awake@" + std::to_string(Time::FrameCount())); }
    void OnEnable() override { g_Calls.push_back(Tag + ".OnEnable"); }
    void Start() override { g_Calls.push_back(Tag + ".Start@" + std::to_string(Time::FrameCount())); }
    void Update() override {
        g_Calls.push_back(Tag + ".Update@" + std::to_string(Time::FrameCount()));
        if (!SpawnInUpdate.empty()) {
            SceneObject::Create(SpawnInUpdate)->AddComponent<Recorder>(SpawnInUpdate);
            // Clearing the name makes the spawn happen once; otherwise each later Update would
            // create another object.
            SpawnInUpdate.clear();
        }
    }
    void OnDisable() override { g_Calls.push_back(Tag + ".OnDisable"); }
    void OnDestroy() override { g_Calls.push_back(Tag + ".OnDestroy"); }
};

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The list outlives a single test, so entries of an earlier one would otherwise lead the
        // next comparison.
        g_Calls.clear();
    }
};

} // namespace

TEST_F(LifecycleTest, CallbackOrderAcrossTwoFramesWithAnObjectCreatedMidFrame) {
    SceneManager::Register(0, "Test", [](Scene&) {
        // During a scene load Awake waits until the setup function is done, which is why the tag
        // can be set after AddComponent here.
        auto* a = SceneObject::Create("A")->AddComponent<Recorder>();
        a->Tag = "A"; // fields are wired before Awake runs
        a->SpawnInUpdate = "B";
    });
    SceneManager::LoadSceneNow(0);
    Frames(2);
    // B is created during A's Update in frame 0, so it wakes at once but starts in frame 1. There
    // its Start comes before A's Update, because pending starts run ahead of the frame's updates.
    std::vector<std::string> expected = {"A.Awake@0",  "A.OnEnable", "A.Start@0",  "A.Update@0", "B.Awake@0",
                                         "B.OnEnable", "B.Start@1",  "A.Update@1", "B.Update@1"};
    EXPECT_EQ(g_Calls, expected);
}

TEST_F(LifecycleTest, DisabledComponentWakesButStartsOnlyWhenEnabled) {
    auto* object = SceneObject::Create("X");
    auto* recorder = object->AddComponent<Recorder>("X");
    recorder->SetEnabled(false); // was enabled on creation: OnEnable, then OnDisable
    Frames(1);
    recorder->SetEnabled(true);
    Frames(1);
    // The first frame adds nothing, since a disabled component gets neither Start nor Update.
    // Start therefore carries frame 1, not 0.
    std::vector<std::string> expected = {"X.Awake@0",  "X.OnEnable", "X.OnDisable",
                                         "X.OnEnable", "X.Start@1",  "X.Update@1"};
    EXPECT_EQ(g_Calls, expected);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    auto* parent = SceneObject::Create("Parent");
    parent->SetActive(false);
    auto* child = SceneObject::Create("Child", &parent->GetTransform());
    // Awake has not run yet under the inactive parent, so this late tag still shows up in the
    // first callback.
    child->AddComponent<Recorder>()->Tag = "C";
    Frames(1);
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    // No frame is stepped after the activation: Awake and OnEnable run inside SetActive, while
    // Start is still to come.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"C.Awake@1", "C.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyedSubtreeVanishesAtTheEndOfTheFrame) {
    auto* root = SceneObject::Create("Root");
    auto* child = SceneObject::Create("Child", &root->GetTransform());
    auto* recorder = child->AddComponent<Recorder>();
    recorder->Tag = "C";
    Ref<SceneObject> rootRef(root), childRef(child);
    Ref<Recorder> recorderRef(recorder);
    Frames(1);

    root->Destroy();
    // A child added after Destroy but within the frame goes with the subtree.
    Ref<SceneObject> late(SceneObject::Create("Late", &root->GetTransform()));
    EXPECT_TRUE(rootRef && childRef && recorderRef) << "destruction waits for the end of the frame";
    // Drops the calls of frame 0, leaving just what happens in the frame that ends with the
    // destruction.
    g_Calls.clear();
    Frames(1);
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_FALSE(late);
    // The component still gets its Update in frame 1, as the destruction takes effect only after
    // the updates.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"C.Update@1", "C.OnDisable", "C.OnDestroy"}));
}

TEST_F(LifecycleTest, StaleReferenceDoesNotFollowAReusedSlot) {
    auto* first = SceneObject::Create("First");
    Ref<SceneObject> stale(first);
    first->Destroy();
    Frames(1);
    auto* second = SceneObject::Create("Second");
    EXPECT_FALSE(stale);
    // The identity must differ even if the second object takes over the storage of the first;
    // otherwise the old reference would come alive again.
    EXPECT_NE(stale.Id(), Ref<SceneObject>(second).Id());
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    auto* object = SceneObject::Create("X");
    auto* recorder = object->AddComponent<Recorder>();
    recorder->Tag = "X";
    Ref<Recorder> ref(recorder);
    recorder->Destroy();
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(g_Calls.back(), "X.OnDestroy");
}

namespace {

// Destroys the next object of a chain when it is destroyed itself.
class ChainLink : public Behaviour<ChainLink> {
public:
    // Stays empty in the last link, where the chain ends.
    Ref<SceneObject> Next;

protected:
    void OnDestroy() override {
        if (Next)
            Next->Destroy();
    }
};

} // namespace

// Each link asks for the next one's destruction only while it is being destroyed itself. The end
// of the frame must therefore keep handling requests that arrive during its own work, 199 times in
// a row here.
TEST_F(LifecycleTest, DestroyingTheHeadOfALongChainDestroysEveryLinkInTheSameFrame) {
    std::vector<Ref<SceneObject>> links;
    for (int i = 0; i < 200; ++i) {
        auto* object = SceneObject::Create("Link" + std::to_string(i));
        object->AddComponent<ChainLink>();
        // Points the previous link at the new object, before that object is added to the list.
        if (!links.empty())
            links.back()->GetComponent<ChainLink>()->Next = object;
        links.emplace_back(object);
    }
    links.front()->Destroy();
    Frames(1);
    int alive = 0;
    for (const auto& link : links)
        alive += static_cast<bool>(link);
    EXPECT_EQ(alive, 0);
}

using RefDeathTest = LifecycleTest;

// The alias gives the suite a name ending in DeathTest, which GoogleTest runs ahead of ordinary
// suites.
TEST_F(RefDeathTest, FollowingADeadReferenceStopsWithAMessageInCheckedBuilds) {
#if defined(NDEBUG) && !defined(FRAGMORA_CHECKED_REFS)
    GTEST_SKIP() << "references are checked in debug and sanitizer builds";
#else
    auto* object = SceneObject::Create("Gone");
    Ref<Recorder> ref(object->AddComponent<Recorder>("Gone"));
    object->Destroy();
    Frames(1);
    // The statement runs in a child process, so the abort does not end the test run; the second
    // argument is matched against what the child writes to its error output.
    EXPECT_DEATH((void)ref->Tag, "reads as none");
#endif
}
