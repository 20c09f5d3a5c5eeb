/*
 * Wraps a Box2D world in which bodies are known by index. Walls and bodies are added first or
 * between steps, forces are stored per body, and Step hands them to Box2D just before it advances
 * the world.
 */
#include "engine/physics/PhysicsSandbox.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace engine {

namespace {

// The same solver settings as the scene's simulation.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kMinHalfSize = 0.005f;

b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}

void AddBox(b2Body& body, const PhysicsSandbox::Box& box, PhysicsSandbox::Surface material) {
    b2PolygonShape shape;
    shape.SetAsBox(std::max(box.HalfSize.x, kMinHalfSize), std::max(box.HalfSize.y, kMinHalfSize),
                   ToB2(box.Center), 0);
    b2FixtureDef def;
    def.shape = &shape;
    // With density 1 a box's mass equals its area: half sizes of 1 and 0.5 give 2 × 1 = 2.
    def.density = 1;
    def.friction = material.Friction;
    def.restitution = material.Bounciness;
    body.CreateFixture(&def);
}

} // namespace

PhysicsSandbox::PhysicsSandbox(Vector2 gravity) : m_World(std::make_unique<b2World>(ToB2(gravity))) {
    m_World->SetContinuousPhysics(true);
}

PhysicsSandbox::~PhysicsSandbox() = default;

void PhysicsSandbox::AddWall(const Box& box, Surface material) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ToB2(box.Center);
    // The body already stands at the wall's centre, so the box sits at its origin; passing
    // box.Center again would shift the wall twice as far.
    AddBox(*m_World->CreateBody(&def), {{0, 0}, box.HalfSize}, material);
}

int PhysicsSandbox::AddBody(const BodyDef& def) {
    b2BodyDef body;
    body.type = b2_dynamicBody;
    body.position = ToB2(def.Position);
    body.fixedRotation = true;
    body.bullet = def.ContinuousDynamic;
    body.linearDamping = def.Drag;
    b2Body* b = m_World->CreateBody(&body);
    for (const Box& box : def.Boxes)
        AddBox(*b, box, def.Material);
    // The three vectors grow together, as one index serves them all. The world owns the bodies,
    // and the pointers stay valid because none is ever destroyed singly.
    m_Bodies.push_back(b);
    m_ConstantForces.emplace_back();
    m_PendingForces.emplace_back();
    return static_cast<int>(m_Bodies.size()) - 1;
}

// The index must come from AddBody; it is not checked.
void PhysicsSandbox::SetConstantForce(int body, Vector2 force) {
    m_ConstantForces[static_cast<size_t>(body)] = force;
}

void PhysicsSandbox::AddForce(int body, Vector2 force) {
    m_PendingForces[static_cast<size_t>(body)] += force;
}

void PhysicsSandbox::Step(float seconds) {
    for (size_t i = 0; i < m_Bodies.size(); ++i) {
        if (m_PendingForces[i].x != 0 || m_PendingForces[i].y != 0)
            m_Bodies[i]->ApplyForceToCenter(ToB2(m_PendingForces[i]), true);
        m_PendingForces[i] = {};
    }
    // Applied anew each time because Box2D clears forces after a step. Passing true wakes the
    // body, so even one with a zero force does not stay asleep.
    for (size_t i = 0; i < m_Bodies.size(); ++i)
        m_Bodies[i]->ApplyForceToCenter(ToB2(m_ConstantForces[i]), true);
    m_World->Step(seconds, kVelocityIterations, kPositionIterations);
}

Vector2 PhysicsSandbox::Position(int body) const {
    b2Vec2 p = m_Bodies[static_cast<size_t>(body)]->GetPosition();
    return {p.x, p.y};
}

} // namespace engine
