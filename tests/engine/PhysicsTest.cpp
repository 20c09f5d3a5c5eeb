/*
 * Checks ray casts against box colliders: which boxes are hit, in which order and at what
 * distance. A helper places a box on a layer, another reduces the hits of a ray to the colliders
 * in the order reported. Most tests shoot along positive z at boxes near the origin, while the
 * last one takes its ray from a camera, joining the screen conversion to the cast.
 */
#include "support/EngineTest.h"

#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

using engine::BoxCollider;
using engine::Physics;
using engine::Ray;
using engine::SceneObject;
using engine::Vector3;

namespace {

class PhysicsTest : public EngineTest {
protected:
    // The default box is thin in z, so its front face lies 0.05 before the object's position.
    static BoxCollider* Box(const char* name, Vector3 position, int layer, Vector3 size = {1, 1, 0.1f}) {
        SceneObject* object = SceneObject::Create(name);
        object->GetTransform().SetPosition(position);
        object->SetLayer(layer);
        auto* box = object->AddComponent<BoxCollider>();
        box->Size = size;
        return box;
    }
    static std::vector<BoxCollider*> Hits(const Ray& ray, float maxDistance, uint32_t mask) {
        std::vector<BoxCollider*> found;
        for (const auto& hit : Physics::RaycastAll(ray, maxDistance, mask))
            found.push_back(hit.Collider);
        return found;
    }
};

// The direction has length 1, so hit distances are plain world units.
const Ray kForward{{0, 0, -10}, {0, 0, 1}};
// 768 is 256 + 512, bits 8 and 9, so only layers 8 and 9 are hit.
constexpr uint32_t kTiles = 768;

} // namespace

TEST_F(PhysicsTest, HitsComeNearestFirstOnTheMaskedLayersWithinReach) {
    BoxCollider* far = Box("far", {0, 0, 0}, 9);
    BoxCollider* near = Box("near", {0.2f, 0, -0.5f}, 8);
    Box("other layer", {0, 0, -1}, 0);
    Box("beside", {2, 0, 0}, 9);
    Box("behind the origin", {0, 0, -20}, 9);
    // The front faces are at z = -0.55 and z = -0.05, which is 9.45 and 9.95 from the origin of
    // the ray. The far box was created first, so creation order cannot give this result.
    EXPECT_EQ(Hits(kForward, 1000, kTiles), (std::vector<BoxCollider*>{near, far}));
    // A reach of 9.6 falls between the two distances.
    EXPECT_EQ(Hits(kForward, 9.6f, kTiles), (std::vector<BoxCollider*>{near}));
    engine::RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kForward, hit, 1000, kTiles));
    EXPECT_EQ(hit.Collider, near);
    EXPECT_NEAR(hit.Distance, 9.45f, 1e-5f);
    EXPECT_NEAR(hit.Point.z, -0.55f, 1e-5f);
    // None of the boxes is on layer 3.
    EXPECT_FALSE(Physics::Raycast(kForward, hit, 1000, 1u << 3));
}

TEST_F(PhysicsTest, InactiveAndDisabledCollidersAreNotHit) {
    BoxCollider* box = Box("box", {0, 0, 0}, 9);
    box->SetEnabled(false);
    EXPECT_TRUE(Hits(kForward, 1000, kTiles).empty());
    box->SetEnabled(true);
    box->GetSceneObject().SetActive(false);
    EXPECT_TRUE(Hits(kForward, 1000, kTiles).empty());
    box->GetSceneObject().SetActive(true);
    EXPECT_EQ(Hits(kForward, 1000, kTiles).size(), 1u);
    box->GetSceneObject().Destroy();
    // Destruction takes effect at the end of a frame, so one has to pass before the cast.
    Frames(1);
    EXPECT_TRUE(Hits(kForward, 1000, kTiles).empty());
}

TEST_F(PhysicsTest, BoxesFollowTheirObjectsScaleAndAFlatBoxIsHit) {
    SceneObject* parent = SceneObject::Create("parent");
    parent->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    SceneObject* child = SceneObject::Create("box", &parent->GetTransform());
    child->SetLayer(9);
    // The parent's scale halves both offset and size: the centre is at 1.2 * 0.5 = 0.6, and the
    // box spans x from 0.1 to 1.1. That puts 0.2 inside, 0.0 and 1.2 outside.
    child->GetTransform().SetLocalPosition({1.2f, 0, 0});
    auto* box = child->AddComponent<BoxCollider>();
    // With no depth, the ray enters and leaves the box at the same distance, which must still
    // count as a hit.
    box->Size = {2, 2, 0};
    // Its world box is 1 wide around x = 0.6.
    EXPECT_EQ(Hits({{0.2f, 0, -10}, {0, 0, 1}}, 1000, kTiles), std::vector<BoxCollider*>{box});
    EXPECT_TRUE(Hits({{0.0f, 0, -10}, {0, 0, 1}}, 1000, kTiles).empty());
    EXPECT_TRUE(Hits({{1.2f, 0, -10}, {0, 0, 1}}, 1000, kTiles).empty());
}

TEST_F(PhysicsTest, TheCameraRayThroughAScreenPointHitsWhatIsDrawnThere) {
    // The camera's conversions depend on the screen size, so it is fixed before they are used.
    engine::Screen::SetSize(540, 960);
    SceneObject* eye = SceneObject::Create("camera");
    eye->GetTransform().SetPosition({0, -1.4f, -10});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->OrthographicSize = 6;
    BoxCollider* box = Box("tile", {1, 2, 0}, 9);
    // The point lies off the centre of the box but within its x range of 0.5 to 1.5 and y range of
    // 1.5 to 2.5, so an error in the conversion is less likely to go unnoticed.
    Vector3 screen = camera->WorldToScreenPoint({1.3f, 2.3f, 0});
    Ray ray = camera->ScreenPointToRay(screen);
    EXPECT_NEAR(ray.Origin.x, 1.3f, 1e-4f);
    EXPECT_NEAR(ray.Origin.y, 2.3f, 1e-4f);
    // The ray begins on the near plane, not at the camera itself.
    EXPECT_NEAR(ray.Origin.z, -10 + camera->NearClipPlane, 1e-4f);
    engine::RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit, 1000, kTiles));
    EXPECT_EQ(hit.Collider, box);
    // x = 1.6 is just 0.1 past the right edge of the box.
    EXPECT_FALSE(Physics::Raycast(camera->ScreenPointToRay(camera->WorldToScreenPoint({1.6f, 2, 0})), hit,
                                  1000, kTiles));
}
