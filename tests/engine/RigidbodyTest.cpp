/*
 * Drives the physics world through scene objects and checks where bodies end up and how fast they
 * move. Tests build walls and bodies with the fixture's helpers, advance time by hand with Steps,
 * and then read the transform, since a step writes its result back there. Automatic stepping is
 * off except where it is the subject. Gravity, ignored layers and the stepping switch are global,
 * so a test that loops over several cases resets the engine before each one.
 */
#include "support/EngineTest.h"

#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <memory>

using engine::BoxCollider;
using engine::ConstantForce;
using engine::Physics;
using engine::Rigidbody;
using engine::SceneObject;
using engine::Vector3;

namespace {

class RigidbodyTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Comes after the base set-up; from here on time passes in the world only through Steps,
        // which keeps the step counts in the tests exact.
        Physics::SetAutoSimulation(false);
    }
    // A collider without a Rigidbody stays where it is put and serves as floor or obstacle. Body
    // builds on this, so it has the same collider plus a Rigidbody.
    static SceneObject* Wall(Vector3 position, Vector3 size, int layer = 0) {
        SceneObject* object = SceneObject::Create("wall");
        object->GetTransform().SetPosition(position);
        object->SetLayer(layer);
        object->AddComponent<BoxCollider>()->Size = size;
        return object;
    }
    static Rigidbody* Body(Vector3 position, Vector3 size = {1, 1, 1}, int layer = 0) {
        SceneObject* object = Wall(position, size, layer);
        return object->AddComponent<Rigidbody>();
    }
    // At the default step, 50 steps make one second.
    static void Steps(int count, float step = 0.02f) {
        for (int i = 0; i < count; ++i)
            Physics::Simulate(step);
    }
    static Vector3 At(const Rigidbody* body) { return body->GetTransform().Position(); }
};

TEST_F(RigidbodyTest, ABodyFallsOntoAWallAndRestsOnIt) {
    Wall({0, -1, 0}, {10, 1, 1});
    Rigidbody* body = Body({0, 3, 5});
    Steps(200);
    // The wall's top is at -1 + 0.5 = -0.5 and the body's half height is 0.5, so its centre rests
    // at 0. The wall spans z from -0.5 to 0.5 and the body sits at z 5, so the landing also shows
    // that depth plays no part in collisions.
    EXPECT_NEAR(At(body).y, 0.0f, 0.02f);
    EXPECT_NEAR(At(body).x, 0.0f, 1e-4f);
    EXPECT_EQ(At(body).z, 5.0f) << "z never moves";
    EXPECT_NEAR(body->Velocity().y, 0.0f, 0.05f);
}

// Mass is one unit per square unit of collider; F = m a with the semi-implicit Euler of the steps.
TEST_F(RigidbodyTest, AConstantForceAcceleratesAMassMadeFromTheCollidersArea) {
    Physics::SetGravity({0, 0, 0});
    Rigidbody* body = Body({0, 0, 0}, {2, 1, 1});
    body->GetSceneObject().AddComponent<ConstantForce>()->Force = {4, 0, 0};
    Steps(50);
    EXPECT_FLOAT_EQ(body->Mass(), 2.0f);
    // Area 2 gives mass 2, so force 4 accelerates by 2 and one second gives speed 2.
    EXPECT_NEAR(body->Velocity().x, 2.0f, 1e-3f);
    // Velocity is updated before position, so step k moves the body by 2 * 0.02 * 0.02 * k. Summed
    // over 50 steps that is 1.02, not the 1.0 of the exact formula, and the tolerance of 0.001
    // tells them apart.
    EXPECT_NEAR(At(body).x, 2.0f * 0.02f * 0.02f * 50 * 51 / 2, 1e-3f);
    EXPECT_NEAR(At(body).y, 0.0f, 1e-6f);
    body->SetMass(8);
    EXPECT_FLOAT_EQ(body->Mass(), 8.0f);
}

TEST_F(RigidbodyTest, AnAddedForceActsForOneStepOnly) {
    Physics::SetGravity({0, 0, 0});
    Rigidbody* body = Body({0, 0, 0});
    body->AddForce({0, 10, 0});
    Steps(1);
    // Mass 1 under force 10 for 0.02 s gains 0.2; had the force stayed on, the next five steps
    // would add 1.0 more.
    float speed = body->Velocity().y;
    EXPECT_NEAR(speed, 10 * 0.02f, 1e-5f);
    Steps(5);
    EXPECT_NEAR(body->Velocity().y, speed, 1e-5f);
}

TEST_F(RigidbodyTest, IgnoredLayersPassThroughEachOther) {
    struct Case {
        bool ignore;
        bool fallsThrough;
    };
    for (Case c : {Case{false, false}, Case{true, true}}) {
        // Starts each case from a clean world, which means automatic stepping has to be switched
        // off again.
        ResetEngine();
        Physics::SetAutoSimulation(false);
        Physics::IgnoreLayerCollision(8, 11, c.ignore);
        // Asked with the layers swapped: the setting belongs to the pair, not to an order.
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(11, 8), c.ignore);
        Wall({0, -1, 0}, {10, 1, 1}, 11);
        Rigidbody* body = Body({0, 1, 0}, {1, 1, 1}, 8);
        Steps(100);
        EXPECT_EQ(At(body).y < -2, c.fallsThrough) << "ignore " << c.ignore;
    }
}

TEST_F(RigidbodyTest, DeactivatingAnObjectTakesItsBodiesOutAtOnce) {
    SceneObject* floor = Wall({0, -1, 0}, {10, 1, 1});
    Rigidbody* body = Body({0, 0, 0});
    Steps(20);
    EXPECT_TRUE(body->IsSimulated());
    // The body is already at rest here, so it must start to fall again when its support goes.
    floor->SetActive(false);
    Steps(20);
    EXPECT_LT(At(body).y, -0.5f) << "the wall left the world with its object";
    body->GetSceneObject().SetActive(false);
    // Checked before any further step: the body leaves the simulation with the call itself.
    EXPECT_FALSE(body->IsSimulated());
    Vector3 resting = At(body);
    Steps(20);
    EXPECT_EQ(At(body), resting);
}

TEST_F(RigidbodyTest, MovingTheObjectByHandMovesTheBody) {
    Physics::SetGravity({0, 0, 0});
    Rigidbody* body = Body({0, 0, 0});
    // One step first, so that the move below has to reach a body already in the simulation and is
    // not just its starting place.
    Steps(1);
    body->GetTransform().SetPosition({5, 7, 0});
    Steps(1);
    EXPECT_NEAR(At(body).x, 5.0f, 1e-5f);
    EXPECT_NEAR(At(body).y, 7.0f, 1e-5f);
    Wall({5, 4, 0}, {4, 1, 1});
    Physics::SetGravity({0, -9.81f, 0});
    Steps(150);
    // The new wall's top is at 4.5, which puts the body's centre at 5.
    EXPECT_NEAR(At(body).y, 5.0f, 0.02f) << "it lands on a wall made after it moved";
}

// Colliders on children are parts of the body above them and move with it; the body's own object
// needs no collider.
TEST_F(RigidbodyTest, CollidersOnChildrenMakeOneBody) {
    Wall({0, -1, 0}, {20, 1, 1});
    SceneObject* root = SceneObject::Create("parent");
    root->GetTransform().SetPosition({0, 2, 0});
    for (float x : {-1.0f, 0.0f, 1.0f}) {
        SceneObject* tile = SceneObject::Create("tile", &root->GetTransform());
        // The tiles at x -1 and 0 sit at the root's height and the one at x 1 sits one unit
        // higher. The lower two land with the root at y 0, so the third ends at y 1.
        tile->GetTransform().SetLocalPosition({x, x > 0 ? 1.0f : 0.0f, 0});
        tile->AddComponent<BoxCollider>();
    }
    auto* body = root->AddComponent<Rigidbody>();
    Steps(150);
    // Three tiles of area 1 add up to the mass.
    EXPECT_FLOAT_EQ(body->Mass(), 3.0f);
    EXPECT_NEAR(At(body).y, 0.0f, 0.02f) << "the lowest tiles rest on the wall";
    EXPECT_NEAR(root->GetTransform().GetChild(2).Position().y, 1.0f, 0.02f);
}

TEST_F(RigidbodyTest, MaterialsSetBounceAndFriction) {
    auto bouncy = std::make_shared<engine::PhysicMaterial>(engine::PhysicMaterial{0.6f, 1.0f});
    auto slippery = std::make_shared<engine::PhysicMaterial>(engine::PhysicMaterial{0.0f, 0.0f});
    struct Case {
        std::shared_ptr<engine::PhysicMaterial> material;
        bool bouncesUp;
        bool keepsSliding;
    };
    for (const Case& c :
         {Case{nullptr, false, false}, Case{bouncy, true, false}, Case{slippery, false, true}}) {
        ResetEngine();
        Physics::SetAutoSimulation(false);
        Wall({0, -1, 0}, {100, 1, 1})->GetComponent<BoxCollider>()->SharedMaterial = c.material;
        Rigidbody* body = Body({0, 2, 0});
        body->GetComponent<BoxCollider>()->SharedMaterial = c.material;
        float highestAfterImpact = -10;
        bool landed = false;
        for (int i = 0; i < 150; ++i) {
            Steps(1);
            // Landing is seen either as a centre near its resting height of 0 or as upward speed,
            // in case a bounce turns the body round within a step. Heights count only from then
            // on; otherwise the starting height of 2 would pass for a bounce.
            landed = landed || body->Velocity().y > 0 || At(body).y < 0.05f;
            if (landed)
                highestAfterImpact = std::max(highestAfterImpact, At(body).y);
        }
        EXPECT_EQ(highestAfterImpact > 1.0f, c.bouncesUp);
        // Second half of the case: the body is put back on the floor and pushed sideways, and must
        // still have over 4.5 of its speed 5 after one second only where friction is absent.
        body->GetTransform().SetPosition({0, 0, 0});
        body->SetVelocity({5, 0, 0});
        Steps(50);
        EXPECT_EQ(body->Velocity().x > 4.5f, c.keepsSliding);
    }
}

TEST_F(RigidbodyTest, FrozenAxesKeepTheirPlace) {
    Physics::SetGravity({0, 0, 0});
    Rigidbody* body = Body({1, 2, 0});
    body->Constraints =
        engine::RigidbodyConstraints::FreezePositionX | engine::RigidbodyConstraints::FreezeRotation;
    body->AddForce({50, 50, 0});
    Steps(10);
    EXPECT_FLOAT_EQ(At(body).x, 1.0f);
    // The force acts for one step and gives speed 50 * 0.02 = 1; ten steps then carry the free
    // axis about 0.2, from 2 to 2.2.
    EXPECT_GT(At(body).y, 2.1f);
}

TEST_F(RigidbodyTest, AFastBodyDoesNotTunnelThroughAThinWall) {
    Physics::SetGravity({0, 0, 0});
    Wall({3, 0, 0}, {0.05f, 4, 1});
    Rigidbody* body = Body({0, 0, 0}, {0.2f, 0.2f, 1});
    body->CollisionDetection = engine::CollisionDetectionMode::ContinuousDynamic;
    // At this speed one step covers 8 units, so a check of end positions alone would jump from 0
    // past the thin wall at 3.
    body->SetVelocity({400, 0, 0});
    Steps(5);
    EXPECT_LT(At(body).x, 3.0f);
}

TEST_F(RigidbodyTest, AutomaticSimulationStepsWithTheFrameUntilSwitchedOff) {
    Physics::SetAutoSimulation(true);
    Rigidbody* body = Body({0, 0, 0});
    Frames(1, 0.05f);
    float y = At(body).y;
    EXPECT_LT(y, 0.0f) << "two fixed steps of " << Physics::FixedTimestep;
    Physics::SetAutoSimulation(false);
    Frames(10, 0.05f);
    // Exact equality: ten more frames must not move the body at all.
    EXPECT_EQ(At(body).y, y);
}

TEST_F(RigidbodyTest, ACloneStartsItsOwnBody) {
    Physics::SetGravity({0, 0, 0});
    Rigidbody* body = Body({0, 0, 0});
    Steps(1);
    SceneObject* copy = SceneObject::Instantiate(body->GetSceneObject());
    auto* copyBody = copy->GetComponent<Rigidbody>();
    // The copy does not inherit the original's place in the simulation; it joins with its first
    // step.
    EXPECT_FALSE(copyBody->IsSimulated());
    copyBody->SetVelocity({1, 0, 0});
    Steps(50);
    EXPECT_TRUE(copyBody->IsSimulated());
    // Speed 1 for 50 steps of 0.02 s is one unit, while the original stays put, so the two share
    // no velocity.
    EXPECT_NEAR(At(copyBody).x, 1.0f, 1e-3f);
    EXPECT_NEAR(At(body).x, 0.0f, 1e-6f);
}

} // namespace
