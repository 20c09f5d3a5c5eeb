/*
 * Covers finding components by type on an object, below it and above it, including lookup by an
 * interface that is not itself a component. Two component classes implement that interface with
 * different letters, so a search result can be read as a short string. The last test concerns the
 * transform hierarchy and checks what changing a parent does to world and local values.
 */
#include "support/EngineTest.h"

#include "engine/SceneObject.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

class INamed {
public:
    virtual ~INamed() = default;
    virtual std::string Label() const = 0;
};

// Does not implement the interface, so it must be left out of a listing even when it sits between
// two matches.
class Plain : public Behaviour<Plain> {};

class NamedA : public Behaviour<NamedA>, public INamed {
public:
    std::string Label() const override { return "A"; }
};

class NamedB : public Behaviour<NamedB>, public INamed {
public:
    std::string Label() const override { return "B"; }
};

// Joining the labels checks number and order of the results in one comparison.
std::string Labels(const std::vector<INamed*>& found) {
    std::string text;
    for (auto* named : found)
        text += named->Label();
    return text;
}

} // namespace

using LookupTest = EngineTest;

TEST_F(LookupTest, InterfaceListingFollowsTheObjectsOrder) {
    auto* object = SceneObject::Create("X");
    object->AddComponent<NamedB>();
    object->AddComponent<Plain>();
    object->AddComponent<NamedA>();
    object->AddComponent<NamedB>();
    EXPECT_EQ(Labels(object->GetComponents<INamed>()), "BAB");
    EXPECT_EQ(object->GetComponent<INamed>()->Label(), "B");
}

TEST_F(LookupTest, DescendantsAndAncestors) {
    auto* root = SceneObject::Create("Root");
    auto* first = SceneObject::Create("First", &root->GetTransform());
    auto* hidden = SceneObject::Create("Hidden", &root->GetTransform());
    auto* deep = SceneObject::Create("Deep", &first->GetTransform());
    deep->AddComponent<NamedA>();
    hidden->AddComponent<NamedB>();
    first->AddComponent<NamedB>();
    hidden->SetActive(false);

    // The walk takes First (B), then Deep below it (A), and leaves out the inactive Hidden; with
    // inactive objects included, its B comes last.
    EXPECT_EQ(Labels(root->GetComponentsInChildren<INamed>()), "BA") << "depth first, active only";
    EXPECT_EQ(Labels(root->GetComponentsInChildren<INamed>(true)), "BAB");
    EXPECT_EQ(root->GetComponentInChildren<NamedA>(), deep->GetComponent<NamedA>());
    // Deep has no NamedB of its own, so the search climbs to its parent.
    EXPECT_EQ(deep->GetComponentInParent<NamedB>(), first->GetComponent<NamedB>());
    // The only NamedA lies below the root, and this search never goes down.
    EXPECT_EQ(root->GetComponentInParent<NamedA>(), nullptr);
}

TEST_F(LookupTest, ReparentingKeepsTheWorldPositionAndScale) {
    auto* a = SceneObject::Create("A");
    a->GetTransform().SetPosition({1, 1, 0});
    a->GetTransform().SetLocalScale({2, 2, 2});
    auto* b = SceneObject::Create("B");
    b->GetTransform().SetPosition({5, 3, 1});
    b->GetTransform().SetParent(&a->GetTransform());
    EXPECT_EQ(b->GetTransform().Position(), Vector3(5, 3, 1));
    // The offset from the parent is divided by its scale of 2: (5 - 1) / 2 = 2, (3 - 1) / 2 = 1
    // and 1 / 2 = 0.5.
    EXPECT_EQ(b->GetTransform().LocalPosition(), Vector3(2, 1, 0.5f));
    EXPECT_EQ(b->GetTransform().LossyScale(), Vector3(1, 1, 1));
    b->GetTransform().SetParent(nullptr);
    EXPECT_EQ(b->GetTransform().Position(), Vector3(5, 3, 1));
    EXPECT_EQ(a->GetTransform().ChildCount(), 0);
}
