#pragma once

#include "authoring/PackingSetup.h"
#include "engine/physics/PhysicsSandbox.h"

#include <vector>

// One packing of the search, apart from the scene: the copies dropped one after another, in a
// given order, into a simulation of their own and pushed about in four passes; then the heap is
// measured and spread. Its result depends on the setup and the order alone, so an attempt gives the
// same heap on any thread.
class PackingAttempt {
public:
    struct Outcome {
        // The piece of each copy, in packing order.
        std::vector<int> Order;
        // Each copy's stored position, after the spreading.
        std::vector<engine::Vector2> Positions;
        // The heap's bounding rectangle before the spreading.
        float Area = 0;
        // The start layout of this heap lies on every portrait phone screen.
        bool Fits = false;
    };

    PackingAttempt(const PackingSetup& setup, std::vector<int> order);

    // Advances the simulation by one step; false when every step had been done.
    bool Step();
    int StepsDone() const { return m_Step; }
    int TotalSteps() const { return m_TotalSteps; }
    // The heap after the steps done so far.
    Outcome Finish() const;
    // Every step, then the heap.
    static Outcome Run(const PackingSetup& setup, std::vector<int> order);

    static constexpr float kPushStrength = 25;
    static constexpr int kStepsPerPush = 50;
    static constexpr float kStepLength = 0.02f;
    static constexpr float kSpreadingFactor = 0.2f;
    static constexpr int kPasses = 4;
    // The x force of copy k (in packing order) during a pass.
    static float PushForce(int pass, size_t k);
    // How many simulation steps an attempt with that many copies takes.
    static int StepsFor(size_t copies);

private:
    const PackingSetup& m_Setup;
    std::vector<int> m_Order;
    engine::PhysicsSandbox m_World;
    int m_Step = 0;
    int m_TotalSteps = 0;
};
