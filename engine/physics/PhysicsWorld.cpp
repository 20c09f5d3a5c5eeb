/*
 * Mirrors the engine's collider and rigid body components into a Box2D world and carries the
 * results back to their objects. New colliders wait in a queue until the next Step, which attaches
 * each to the nearest live rigid body above it or, failing that, to a static body of its own. Step
 * then brings walls and bodies up to date with their transforms, applies forces, runs Box2D and
 * writes the new positions back. The components hold the Box2D pointers themselves, so whatever
 * destroys a body or fixture here must also clear those pointers. Advance turns uneven frame times
 * into equal steps.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace engine {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kFixedTimestep = 0.02f;
// More steps than this in one frame would only make a slow frame slower.
constexpr int kMaxStepsPerFrame = 8;
// Box2D needs boxes of some extent; flat colliders become this thin.
constexpr float kMinHalfSize = 0.005f;

const PhysicMaterial kDefaultMaterial;

b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}

BoxCollider* ColliderOf(b2Fixture& fixture) {
    return reinterpret_cast<BoxCollider*>(fixture.GetUserData().pointer);
}

// The collider's box relative to a body at bodyPosition, and its surface.
ColliderShape ShapeOf(const BoxCollider& collider, Vector3 bodyPosition) {
    Vector3 min = collider.WorldMin(), max = collider.WorldMax();
    // A collider without a material takes the defaults, so the shape always has friction and
    // bounciness to compare later.
    const PhysicMaterial& material = collider.SharedMaterial ? *collider.SharedMaterial : kDefaultMaterial;
    ColliderShape shape;
    // A box from (1, 2) to (3, 3) with its body at (1, 1) gets centre (1, 1.5) and half size (1,
    // 0.5).
    shape.Center = ((min + max) * 0.5f - bodyPosition).XY();
    shape.HalfSize = {std::max((max.x - min.x) * 0.5f, kMinHalfSize),
                      std::max((max.y - min.y) * 0.5f, kMinHalfSize)};
    shape.Friction = material.Friction;
    shape.Bounciness = material.Bounciness;
    shape.Layer = collider.GetSceneObject().Layer();
    return shape;
}

// The nearest live rigid body on the collider's object or above it.
Rigidbody* OwningBody(const BoxCollider& collider) {
    for (Transform* t = &collider.GetTransform(); t; t = t->Parent())
        for (Rigidbody* body : t->Owner().GetComponents<Rigidbody>())
            if (body->IsActiveAndEnabled())
                return body;
    return nullptr;
}

bool LayerInRange(int layer) {
    // Each layer's mask is a uint32_t with one bit per layer, so 0 to 31 are the indexes and
    // shifts that fit.
    return layer >= 0 && layer < 32;
}

} // namespace

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: components may leave the simulation while the program shuts down.
    static PhysicsWorld* world = new PhysicsWorld;
    return *world;
}

b2World& PhysicsWorld::World() {
    // Made on first use. The world keeps a pointer to this object as its contact filter and calls
    // ShouldCollide through it.
    if (!m_World) {
        m_World = std::make_unique<b2World>(b2Vec2{Gravity.x, Gravity.y});
        m_World->SetContactFilter(this);
        m_World->SetContinuousPhysics(true);
    }
    return *m_World;
}

void PhysicsWorld::AddCollider(BoxCollider& collider) {
    // Only queued: the owner is looked up in Attach at the next step, so a body enabled after its
    // collider but before that step still gets it.
    m_Pending.push_back(&collider);
}

void PhysicsWorld::RemoveCollider(BoxCollider& collider) {
    // The collider may be in the simulation or still waiting, so both places are cleared; a
    // pointer left in the queue would be used by the next step.
    Detach(collider);
    std::erase(m_Pending, &collider);
}

// Takes the collider out of the simulation at once.
void PhysicsWorld::Detach(BoxCollider& collider) {
    if (collider.m_StaticBody) {
        // Destroying the body destroys its fixture too, so the fixture pointer is just cleared
        // below.
        m_World->DestroyBody(collider.m_StaticBody);
        std::erase(m_Statics, &collider);
    } else if (collider.m_Fixture && collider.m_AttachedBody && collider.m_AttachedBody->m_Body) {
        Rigidbody& body = *collider.m_AttachedBody;
        body.m_Body->DestroyFixture(collider.m_Fixture);
        std::erase(body.m_Colliders, &collider);
        // Box2D works the mass out again from the remaining fixtures when one is destroyed, so a
        // mass set by hand has to be written back.
        if (body.m_Mass > 0)
            body.SetMass(body.m_Mass);
    }
    collider.m_Fixture = nullptr;
    collider.m_StaticBody = nullptr;
    collider.m_AttachedBody = nullptr;
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    m_Bodies.push_back(&body);
    // Colliders below it that were walls or parts of an outer body become parts of this one.
    for (BoxCollider* collider : body.GetSceneObject().GetComponentsInChildren<BoxCollider>())
        if (collider->m_Fixture) {
            // Detach first, because it needs the old links to find what to destroy; Attach then
            // picks the nearest live body, which may still be an inner one.
            Detach(*collider);
            m_Pending.push_back(collider);
        }
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    std::erase(m_Bodies, &body);
    // Attach makes the Box2D body before it adds a collider, so without a body there are no
    // colliders to release.
    if (!body.m_Body)
        return;
    for (BoxCollider* collider : body.m_Colliders) {
        // The fixtures go with the body below, so the colliders must let go of them first.
        collider->m_Fixture = nullptr;
        collider->m_AttachedBody = nullptr;
        // A collider that stays live falls back to a wall or an outer body.
        if (collider->IsActiveAndEnabled())
            m_Pending.push_back(collider);
    }
    body.m_Colliders.clear();
    m_World->DestroyBody(body.m_Body);
    body.m_Body = nullptr;
}

void PhysicsWorld::AddConstantForce(ConstantForce& force) {
    m_Forces.push_back(&force);
}

void PhysicsWorld::RemoveConstantForce(ConstantForce& force) {
    std::erase(m_Forces, &force);
}

void PhysicsWorld::CreateBody(Rigidbody& body) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    Vector3 position = body.GetTransform().Position();
    def.position = ToB2(position.XY());
    // Transforms carry no rotation, so the box must not turn either.
    def.fixedRotation = true;
    def.bullet = body.CollisionDetection == CollisionDetectionMode::ContinuousDynamic;
    def.linearDamping = body.Drag;
    def.gravityScale = body.UseGravity ? 1.0f : 0.0f;
    body.m_Body = World().CreateBody(&def);
    // Recorded so that the next PrepareBody doesn't take the starting place for a move by hand.
    body.m_SyncedPosition = position;
}

b2Fixture* PhysicsWorld::MakeFixture(BoxCollider& collider, b2Body& body, Vector3 bodyPosition) {
    // Kept as the record of what the fixture was built from; PrepareBody and RefreshStatic compare
    // against it to decide whether to build a new one.
    collider.m_Shape = ShapeOf(collider, bodyPosition);
    b2PolygonShape box;
    box.SetAsBox(collider.m_Shape.HalfSize.x, collider.m_Shape.HalfSize.y, ToB2(collider.m_Shape.Center), 0);
    b2FixtureDef def;
    def.shape = &box;
    // With density 1 the mass Box2D works out equals the area: a 2 by 3 box weighs 6.
    def.density = 1;
    def.friction = collider.m_Shape.Friction;
    def.restitution = collider.m_Shape.Bounciness;
    // The way back from fixture to collider, which ShouldCollide relies on for every fixture.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
    return body.CreateFixture(&def);
}

void PhysicsWorld::Attach(BoxCollider& collider) {
    if (Rigidbody* owner = OwningBody(collider)) {
        if (!owner->m_Body)
            CreateBody(*owner);
        collider.m_AttachedBody = owner;
        // Measured from the last synced position, where the Box2D body still is. If the object has
        // been moved since, PrepareBody moves the body and remakes the fixture in the same step.
        collider.m_Fixture = MakeFixture(collider, *owner->m_Body, owner->m_SyncedPosition);
        owner->m_Colliders.push_back(&collider);
        if (owner->m_Mass > 0)
            owner->SetMass(owner->m_Mass);
        return;
    }
    b2BodyDef def;
    def.type = b2_staticBody;
    Vector3 min = collider.WorldMin(), max = collider.WorldMax();
    Vector3 center = (min + max) * 0.5f;
    // The wall's body sits at the centre of its box, so the fixture has no offset from it.
    def.position = ToB2(center.XY());
    collider.m_StaticBody = World().CreateBody(&def);
    collider.m_Fixture = MakeFixture(collider, *collider.m_StaticBody, center);
    m_Statics.push_back(&collider);
}

void PhysicsWorld::AttachPending() {
    // Bodies come first, so one without any colliders is simulated as well.
    for (Rigidbody* body : m_Bodies)
        if (!body->m_Body)
            CreateBody(*body);
    std::vector<BoxCollider*> pending;
    pending.swap(m_Pending);
    for (BoxCollider* collider : pending)
        Attach(*collider);
}

// Moves a body that was moved by hand, remakes fixtures whose boxes changed, applies the forces.
void PhysicsWorld::PrepareBody(Rigidbody& body) {
    b2Body& b = *body.m_Body;
    Vector3 position = body.GetTransform().Position();
    // Only x and y count as a move; a new z is simply recorded below and kept by FinishBody.
    if (position.x != body.m_SyncedPosition.x || position.y != body.m_SyncedPosition.y) {
        b.SetTransform(ToB2(position.XY()), 0);
        // SetTransform doesn't wake a sleeping body, which would otherwise hang where it was put.
        b.SetAwake(true);
    }
    body.m_SyncedPosition = position;
    for (BoxCollider*& collider : body.m_Colliders)
        if (!(ShapeOf(*collider, position) == collider->m_Shape)) {
            b.DestroyFixture(collider->m_Fixture);
            collider->m_Fixture = MakeFixture(*collider, b, position);
            if (body.m_Mass > 0)
                body.SetMass(body.m_Mass);
        }
    b.SetLinearDamping(body.Drag);
    b.SetGravityScale(body.UseGravity ? 1.0f : 0.0f);
    b.SetBullet(body.CollisionDetection == CollisionDetectionMode::ContinuousDynamic);
    if (body.m_VelocityPending) {
        b.SetLinearVelocity(ToB2(body.m_PendingVelocity.XY()));
        body.m_VelocityPending = false;
    }
    // A zero force is skipped because applying it would wake a resting body each step.
    if (body.m_PendingForce.x != 0 || body.m_PendingForce.y != 0)
        b.ApplyForceToCenter(ToB2(body.m_PendingForce.XY()), true);
    // Cleared here, so when a frame runs several steps the force acts in the first one only.
    body.m_PendingForce = {};
}

void PhysicsWorld::RefreshStatic(BoxCollider& collider) {
    b2Body& b = *collider.m_StaticBody;
    Vector3 center = (collider.WorldMin() + collider.WorldMax()) * 0.5f;
    // A wall's shape is measured from its own centre, so moving the wall leaves the shape the
    // same; the position has to be compared as well.
    if (ShapeOf(collider, center) == collider.m_Shape && b.GetPosition() == ToB2(center.XY()))
        return;
    b.DestroyFixture(collider.m_Fixture);
    b.SetTransform(ToB2(center.XY()), 0);
    collider.m_Fixture = MakeFixture(collider, b, center);
}

// The object follows its body; locked axes keep their place.
void PhysicsWorld::FinishBody(Rigidbody& body) {
    b2Body& b = *body.m_Body;
    b2Vec2 p = b.GetPosition();
    Vector3 position{p.x, p.y, body.m_SyncedPosition.z};
    b2Vec2 v = b.GetLinearVelocity();
    bool lockX = HasConstraint(body.Constraints, RigidbodyConstraints::FreezePositionX);
    bool lockY = HasConstraint(body.Constraints, RigidbodyConstraints::FreezePositionY);
    // The lock is applied after the step by undoing the motion. A body synced at (2, 5) that Box2D
    // moved to (2.3, 4.8) with x frozen ends at (2, 4.8) with no x velocity.
    if (lockX || lockY) {
        if (lockX)
            position.x = body.m_SyncedPosition.x, v.x = 0;
        if (lockY)
            position.y = body.m_SyncedPosition.y, v.y = 0;
        b.SetTransform(ToB2(position.XY()), 0);
        b.SetLinearVelocity(v);
    }
    if (!(position == body.m_SyncedPosition))
        body.GetTransform().SetPosition(position);
    // The next PrepareBody compares the transform with this, so the simulation's own motion isn't
    // mistaken for a move by hand.
    body.m_SyncedPosition = position;
}

void PhysicsWorld::Step(float seconds) {
    b2World& world = World();
    // Read again each step, so a change to Gravity takes effect without remaking the world.
    world.SetGravity({Gravity.x, Gravity.y});
    AttachPending();
    for (BoxCollider* collider : m_Statics)
        RefreshStatic(*collider);
    for (Rigidbody* body : m_Bodies)
        PrepareBody(*body);
    // Box2D clears forces after each step, so constant ones are added again every time. This comes
    // after PrepareBody, which may have just moved the body.
    for (ConstantForce* force : m_Forces)
        if (Rigidbody* body = force->GetComponent<Rigidbody>(); body && body->m_Body)
            body->m_Body->ApplyForceToCenter(ToB2(force->Force.XY()), true);
    world.Step(seconds, kVelocityIterations, kPositionIterations);
    for (Rigidbody* body : m_Bodies)
        FinishBody(*body);
}

void PhysicsWorld::Advance(float deltaTime) {
    if (!AutoSimulation || m_Bodies.empty()) {
        // Time that passes without simulation is dropped, so no burst of steps follows when it
        // starts again.
        m_Accumulated = 0;
        return;
    }
    m_Accumulated += deltaTime;
    // A frame of 0.05 s runs two steps and carries about 0.01 s over to the next frame.
    for (int steps = 0; m_Accumulated >= kFixedTimestep && steps < kMaxStepsPerFrame; ++steps) {
        Step(kFixedTimestep);
        m_Accumulated -= kFixedTimestep;
    }
    // After a long frame the backlog is cut to one step: 0.5 s runs eight steps (0.16 s) and keeps
    // 0.02 s of the remaining 0.34 s.
    m_Accumulated = std::min(m_Accumulated, kFixedTimestep);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!LayerInRange(a) || !LayerInRange(b))
        return;
    // Set in both directions so that LayersIgnored gives the same answer in either order: for
    // layers 3 and 5, bit 5 of entry 3 and bit 3 of entry 5.
    auto set = [&](int from, int to) {
        if (ignore)
            m_IgnoredLayers[from] |= 1u << to;
        else
            m_IgnoredLayers[from] &= ~(1u << to);
    };
    set(a, b);
    set(b, a);
    // Box2D asks the filter again only for contacts marked this way; without it, pairs already
    // touching would keep their old answer.
    if (m_World)
        for (b2Body* body = m_World->GetBodyList(); body; body = body->GetNext())
            for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
                fixture->Refilter();
}

bool PhysicsWorld::LayersIgnored(int a, int b) const {
    return LayerInRange(a) && LayerInRange(b) && ((m_IgnoredLayers[a] >> b) & 1u);
}

bool PhysicsWorld::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    // Uses the layer recorded with the fixture, so an object's new layer counts once the next step
    // has remade its fixture.
    return !LayersIgnored(ColliderOf(*a)->m_Shape.Layer, ColliderOf(*b)->m_Shape.Layer);
}

void PhysicsWorld::Reset() {
    // Frees all Box2D bodies and fixtures at once without clearing the components' pointers to
    // them, which is why the components must be gone first.
    m_World.reset();
    m_Bodies.clear();
    m_Pending.clear();
    m_Statics.clear();
    m_Forces.clear();
    m_IgnoredLayers = {};
    Gravity = {0, -9.81f, 0};
    AutoSimulation = true;
    m_Accumulated = 0;
}

} // namespace engine
