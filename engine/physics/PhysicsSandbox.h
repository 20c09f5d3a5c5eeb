#pragma once

#include "engine/Vector2.h"

#include <memory>
#include <vector>

class b2Body;
class b2World;

namespace engine {

// A rigid-body world of its own, apart from the scene's simulation: fixed walls and bodies made of
// boxes that move in x and y and never turn, stepped by hand. It shares nothing with other
// sandboxes, so each may run on a thread of its own (one thread at a time per sandbox).
class PhysicsSandbox {
public:
    // A box around a point: a wall's place in the world, or a part of a body around its position.
    struct Box {
        Vector2 Center;
        Vector2 HalfSize;
    };
    struct Surface {
        float Friction = 0.6f;
        float Bounciness = 0;
    };
    struct BodyDef {
        Vector2 Position;
        std::vector<Box> Boxes;
        Surface Material;
        // Slows the body down: the velocity loses this share per second.
        float Drag = 0;
        // Sweeps against moving bodies too, not only against walls.
        bool ContinuousDynamic = true;
    };

    explicit PhysicsSandbox(Vector2 gravity);
    ~PhysicsSandbox();
    PhysicsSandbox(const PhysicsSandbox&) = delete;
    PhysicsSandbox& operator=(const PhysicsSandbox&) = delete;

    void AddWall(const Box& box, Surface material);
    // Adds a body, one unit of mass per square unit of its boxes; returns its index.
    int AddBody(const BodyDef& def);
    int BodyCount() const { return static_cast<int>(m_Bodies.size()); }
    // A force that the body feels at every step from now on.
    void SetConstantForce(int body, Vector2 force);
    // A force that the body feels during the next step only, on top of its constant one.
    void AddForce(int body, Vector2 force);
    void Step(float seconds);
    Vector2 Position(int body) const;

private:
    std::unique_ptr<b2World> m_World;
    std::vector<b2Body*> m_Bodies;
    std::vector<Vector2> m_ConstantForces;
    std::vector<Vector2> m_PendingForces;
};

} // namespace engine
