/*
 * Checks what Instantiate copies from an object tree, where the copied references point, and when
 * the copies wake. MakeTemplate builds a root and a child whose components refer to each other and
 * to an object outside the tree. The tests clone it, or a live object, and look at the copies.
 * AwakeCount is copied like any other field, so a clone's count starts from its source's.
 */
#include "support/EngineTest.h"

#include "engine/OrderedMap.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

#include <vector>

using namespace engine;

namespace {

// Carries each kind of state a clone has to handle: a plain value, references to an object and to
// a component, and a list of references.
class Holder : public Behaviour<Holder> {
public:
    int Number = 0;
    Ref<SceneObject> Target;
    Ref<Holder> Peer;
    std::vector<Ref<SceneObject>> List;
    int AwakeCount = 0;
    bool PeerResolvedInAwake = false;

protected:
    void Awake() override {
        ++AwakeCount;
        // Records the state at the moment of waking; looking at Peer after Instantiate could not
        // show whether it was set in time.
        PeerResolvedInAwake = static_cast<bool>(Peer);
    }
};

struct Shape {
    SceneObject* Root;
    SceneObject* Child;
    SceneObject* Outside;
};

// References run down to the child, up to the root, to the root itself and out of the tree, so
// each direction of remapping is covered.
Shape MakeTemplate() {
    Shape shape;
    shape.Outside = SceneObject::Create("Outside");
    shape.Root = SceneObject::CreateTemplate("Template");
    shape.Root->SetLayer(9);
    shape.Child = SceneObject::Create("Child", &shape.Root->GetTransform());
    shape.Child->GetTransform().SetLocalPosition({1, 2, 0});
    auto* rootHolder = shape.Root->AddComponent<Holder>();
    auto* childHolder = shape.Child->AddComponent<Holder>();
    rootHolder->Number = 7;
    rootHolder->Target = shape.Child;
    rootHolder->Peer = childHolder;
    rootHolder->List = {shape.Child, shape.Outside, shape.Root};
    childHolder->Target = shape.Outside;
    childHolder->Peer = rootHolder;
    return shape;
}

} // namespace

using CloneTest = EngineTest;

TEST_F(CloneTest, TemplateNeverWakesAndItsCloneDoes) {
    Shape shape = MakeTemplate();
    // Gives a wake that is put off to the next frame the chance to show up.
    Frames(1);
    EXPECT_EQ(shape.Root->GetComponent<Holder>()->AwakeCount, 0);
    EXPECT_FALSE(shape.Root->ActiveInHierarchy());

    auto* parent = SceneObject::Create("Parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    SceneObject* copy = SceneObject::Instantiate(*shape.Root, &parent->GetTransform());
    auto* holder = copy->GetComponent<Holder>();
    // The template's count of 0 was copied, and one Awake made it 1.
    EXPECT_EQ(holder->AwakeCount, 1);
    EXPECT_TRUE(holder->PeerResolvedInAwake) << "Awake runs once the whole clone exists";
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_EQ(copy->Layer(), 9);
    EXPECT_EQ(copy->GetTransform().Parent(), &parent->GetTransform());
    // The child keeps its local position (1, 2, 0) under a parent at (10, 0, 0), which gives (11,
    // 2, 0).
    EXPECT_EQ(copy->GetTransform().GetChild(0).Position(), Vector3(11, 2, 0));
}

TEST_F(CloneTest, ReferencesInsideTheSubtreeAreRemappedAndOthersKept) {
    Shape shape = MakeTemplate();
    SceneObject* copy = SceneObject::Instantiate(*shape.Root);
    SceneObject* copiedChild = &copy->GetTransform().GetChild(0).Owner();
    auto* holder = copy->GetComponent<Holder>();
    auto* childHolder = copiedChild->GetComponent<Holder>();

    EXPECT_EQ(holder->Number, 7);
    EXPECT_EQ(holder->Target.Get(), copiedChild);
    EXPECT_EQ(holder->Peer.Get(), childHolder);
    // Stops the test here if the size is wrong, as the lines below index the list.
    ASSERT_EQ(holder->List.size(), 3u);
    EXPECT_EQ(holder->List[0].Get(), copiedChild);
    EXPECT_EQ(holder->List[1].Get(), shape.Outside) << "an outside reference stays";
    EXPECT_EQ(holder->List[2].Get(), copy);
    EXPECT_EQ(childHolder->Target.Get(), shape.Outside);
    EXPECT_EQ(childHolder->Peer.Get(), holder);
    // The source is untouched.
    EXPECT_EQ(shape.Root->GetComponent<Holder>()->Target.Get(), shape.Child);
}

TEST_F(CloneTest, CloningALiveObjectCopiesItsCurrentState) {
    auto* live = SceneObject::Create("Live");
    live->AddComponent<Holder>()->Number = 3;
    Frames(1);
    live->GetComponent<Holder>()->Number = 4;
    // The inactive state is copied too, which holds back the copy's own Awake until
    // SetActive(true).
    live->SetActive(false);
    SceneObject* copy = SceneObject::Instantiate(*live);
    EXPECT_EQ(copy->GetComponent<Holder>()->Number, 4);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->GetComponent<Holder>()->AwakeCount, 1) << "copied, not woken: inactive copies wait";
    copy->SetActive(true);
    // The copied 1 plus the copy's own first Awake.
    EXPECT_EQ(copy->GetComponent<Holder>()->AwakeCount, 2);
}
