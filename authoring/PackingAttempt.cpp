#include "authoring/PackingAttempt.h"

#include "authoring/TileBox.h"

#include <algorithm>
#include <cstdio>

using engine::Vector2;

namespace {

constexpr Vector2 kBoundsMinStart{100, 100};
constexpr Vector2 kBoundsMaxStart{-100, -100};
// What the simulation leaves of contact between resting copies, in world units.
constexpr float kRestingOverlap = 0.01f;

std::vector<TileBox> TileBoxes(const PackingSetup& setup, const std::vector<int>& order,
                               const std::vector<Vector2>& positions) {
    std::vector<TileBox> boxes;
    for (size_t k = 0; k < order.size(); ++k)
        for (const auto& tile : setup.Pieces[static_cast<size_t>(order[k])].Tiles) {
            const Vector2 centre = positions[k] + tile.Center;
            boxes.push_back({k, centre - tile.HalfSize, centre + tile.HalfSize});
        }
    return boxes;
}

void Extend(const TileBox& box, Vector2& min, Vector2& max) {
    min = {std::min(min.x, box.Min.x), std::min(min.y, box.Min.y)};
    max = {std::max(max.x, box.Max.x), std::max(max.y, box.Max.y)};
}

} // namespace

PackingAttempt::PackingAttempt(const PackingSetup& setup, std::vector<int> order)
    : m_Setup(setup), m_Order(std::move(order)), m_World(setup.Gravity),
      m_TotalSteps(StepsFor(m_Order.size())) {
    for (const PackingSetup::Wall& wall : setup.Walls)
        m_World.AddWall(wall.Box, wall.Material);
}

int PackingAttempt::StepsFor(size_t copies) {
    return kPasses * kStepsPerPush * static_cast<int>(copies);
}

// First left, right and none in turn; then alternately left and right, then right and left; last
// all to the right.
float PackingAttempt::PushForce(int pass, size_t k) {
    switch (pass) {
    case 0:
        return k % 3 == 0 ? -kPushStrength : k % 3 == 1 ? kPushStrength : 0;
    case 1:
        return k % 2 == 0 ? -kPushStrength : kPushStrength;
    case 2:
        return k % 2 == 0 ? kPushStrength : -kPushStrength;
    default:
        return kPushStrength;
    }
}

// Each copy in turn, pass after pass, is pushed for its steps: the first pass drops it in, the
// later ones give it a new constant force. Every step moves all copies dropped so far.
bool PackingAttempt::Step() {
    if (m_Step >= m_TotalSteps)
        return false;
    const int perPass = kStepsPerPush * static_cast<int>(m_Order.size());
    const int pass = m_Step / perPass;
    const auto k = static_cast<size_t>((m_Step % perPass) / kStepsPerPush);
    const bool first = m_Step % kStepsPerPush == 0;
    const auto body = static_cast<int>(k);
    const float force = PushForce(pass, k);
    if (first && pass == 0) {
        const PackingSetup::Piece& piece = m_Setup.Pieces[static_cast<size_t>(m_Order[k])];
        m_World.AddBody({piece.Start, piece.Tiles, m_Setup.CopyMaterial, 0, true});
    }
    if (first)
        m_World.SetConstantForce(body, {force, 0});
    m_World.AddForce(body, {force, 0});
    m_World.Step(kStepLength);
    ++m_Step;
    return true;
}

PackingAttempt::Outcome PackingAttempt::Finish() const {
    Outcome outcome;
    outcome.Order = m_Order;
    std::vector<Vector2> world;
    for (int body = 0; body < m_World.BodyCount(); ++body)
        world.push_back(m_World.Position(body));
    outcome.Order.resize(world.size());
    std::vector<TileBox> boxes = TileBoxes(m_Setup, outcome.Order, world);
    Vector2 min = kBoundsMinStart, max = kBoundsMaxStart;
    for (const TileBox& box : boxes)
        Extend(box, min, max);
    outcome.Area = (max.x - min.x) * (max.y - min.y);
    // Every copy moves down by a fifth of the distance from its top to the heap's top.
    std::vector<Vector2> spread = world;
    for (size_t k = 0; k < world.size(); ++k) {
        Vector2 ownMin = kBoundsMinStart, ownMax = kBoundsMaxStart;
        for (const TileBox& box : boxes)
            if (box.Copy == k)
                Extend(box, ownMin, ownMax);
        spread[k].y += kSpreadingFactor * (ownMax.y - max.y);
    }
    // A copy nested in another's notch would move into it: such a heap stays as it settled, so that
    // the level starts with no fragment over another.
    if (TileBox::DeepestOverlap(TileBoxes(m_Setup, outcome.Order, spread)) >
        TileBox::DeepestOverlap(boxes) + kRestingOverlap)
        spread = world;
    std::vector<StartLayoutFit::Fragment> stored;
    for (size_t k = 0; k < spread.size(); ++k) {
        const Vector2 local{(spread[k].x - m_Setup.Origin.x) / m_Setup.Scale.x,
                            (spread[k].y - m_Setup.Origin.y) / m_Setup.Scale.y};
        outcome.Positions.push_back(local);
        stored.push_back({m_Setup.Pieces[static_cast<size_t>(outcome.Order[k])].Cells, local});
    }
    outcome.Fits = m_Setup.Fit.Problem(stored).empty();

    return outcome;
}

PackingAttempt::Outcome PackingAttempt::Run(const PackingSetup& setup, std::vector<int> order) {
    PackingAttempt attempt(setup, std::move(order));
    while (attempt.Step()) {
    }
    return attempt.Finish();
}
