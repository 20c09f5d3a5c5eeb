#include "authoring/PackingEngine.h"

#include "authoring/BoardCombiner.h"
#include "authoring/CreationStatusLabel.h"
#include "authoring/LevelFileSaver.h"
#include "core/FragmentController.h"
#include "core/GameLayers.h"
#include "core/PuzzleTile.h"
#include "engine/LiveRefs.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr Vector2 kBoundsMinStart{100, 100};
constexpr Vector2 kBoundsMaxStart{-100, -100};

std::vector<FragmentController*> Live(const std::vector<engine::Ref<FragmentController>>& refs) {
    std::vector<FragmentController*> live;
    for (const auto& ref : refs)
        if (FragmentController* fragment = ref.Get())
            live.push_back(fragment);
    return live;
}

struct TileBox {
    const FragmentController* Copy;
    Vector2 Min, Max;
};

std::vector<TileBox> TileBoxes(const std::vector<FragmentController*>& copies) {
    std::vector<TileBox> boxes;
    for (const FragmentController* copy : copies)
        for (PuzzleTile* tile : copy->GetSceneObject().GetComponentsInChildren<PuzzleTile>(true))
            if (auto* collider = tile->GetComponent<engine::BoxCollider>()) {
                const Vector3 low = collider->WorldMin(), high = collider->WorldMax();
                boxes.push_back({copy, {low.x, low.y}, {high.x, high.y}});
            }
    return boxes;
}

// How far the tiles of two different copies reach into each other at most (0 when none do).
float DeepestOverlap(const std::vector<FragmentController*>& copies) {
    const std::vector<TileBox> boxes = TileBoxes(copies);
    float deepest = 0;
    for (size_t a = 0; a < boxes.size(); ++a)
        for (size_t b = a + 1; b < boxes.size(); ++b) {
            if (boxes[a].Copy == boxes[b].Copy)
                continue;
            const float x =
                std::min(boxes[a].Max.x, boxes[b].Max.x) - std::max(boxes[a].Min.x, boxes[b].Min.x);
            const float y =
                std::min(boxes[a].Max.y, boxes[b].Max.y) - std::max(boxes[a].Min.y, boxes[b].Min.y);
            if (x > 0 && y > 0)
                deepest = std::max(deepest, std::min(x, y));
        }
    return deepest;
}

// What the simulation leaves of contact between resting copies, in world units.
constexpr float kRestingOverlap = 0.01f;

} // namespace

void PackingEngine::SetLayerRecursively(engine::SceneObject& object, int layer) {
    object.SetLayerRecursively(layer);
}

void PackingEngine::Repack(const std::vector<FragmentController*>& fragments) {
    std::vector<engine::Ref<FragmentController>> refs(fragments.begin(), fragments.end());
    m_Search = StartRoutine(RepackingThreadProc(std::move(refs)));
}

engine::Routine PackingEngine::RepackingThreadProc(std::vector<engine::Ref<FragmentController>> fragments) {
    int iterations = kAttemptsPerField;
    float currentFieldSize = kFirstFieldSize;
    float maxFieldSize = kMaxFieldSize;
    co_await engine::WaitEndOfFrame{};
    int total = iterations * static_cast<int>(maxFieldSize - currentFieldSize);
    int number = 0;
    while (currentFieldSize < maxFieldSize) {
        for (int i = 0; i < iterations; ++i) {
            float area = RepackFragments(Live(fragments));
            bool fits = CurrentPackingProblem().empty();
            bool accepted = area < currentFieldSize && fits;
            if (AttemptFinished)
                AttemptFinished({++number, total, currentFieldSize, area, fits, accepted});
            if (accepted) {
                engine::Log::Info("Field size: " + engine::NumberText::Format(area));
                std::string text = AcceptedText(number, total, area, currentFieldSize);
                if (const int free = LevelFileSaver::FreeCells(); free > 0)
                    text += "; the level has a hole of " + engine::NumberText::Format(free) +
                            (free == 1 ? " free cell" : " free cells");
                CreationStatusLabel::Say(text);
                co_return;
            }
        }
        currentFieldSize += 1;
    }
    CreationStatusLabel::Say("No compact heap that fits a phone screen in " +
                             engine::NumberText::Format(total) +
                             " attempts: the last one stays; Pack tries again");
}

std::string PackingEngine::CurrentPackingProblem() const {
    return PlayLayout.Problem(StoredFragments(Live(PackedControllers)));
}

std::vector<StartLayoutFit::Fragment>
PackingEngine::StoredFragments(const std::vector<FragmentController*>& copies) {
    std::vector<StartLayoutFit::Fragment> fragments;
    for (FragmentController* copy : copies) {
        StartLayoutFit::Fragment fragment;
        for (const PuzzleTile* tile : copy->GetAllTiles())
            fragment.Cells.push_back(tile->FinalBoardHash());
        Vector3 local = copy->GetTransform().LocalPosition();
        fragment.Position = {local.x, local.y};
        fragments.push_back(std::move(fragment));
    }
    return fragments;
}

std::string PackingEngine::AcceptedText(int attempt, int total, float area, float fieldSize) {
    // One decimal is what an author compares.
    const float shown = std::round(area * 10) / 10;
    return "Packed at attempt " + engine::NumberText::Format(attempt) + " of " +
           engine::NumberText::Format(total) + ": the heap's box measures " +
           engine::NumberText::Format(shown) + " square units, under the " +
           engine::NumberText::Format(fieldSize) + " allowed, and fits a phone screen";
}

float PackingEngine::RepackFragments(const std::vector<FragmentController*>& initialControllers) {
    ClearPackingArea();
    std::vector<FragmentController*> order = initialControllers;
    BoardCombiner::RandomizeListInPlace(order);
    engine::Physics::SetAutoSimulation(false);
    std::vector<FragmentController*> copies = Live(InstantiateFragmentsFromDescription(order));
    for (size_t k = 0; k < copies.size(); ++k) {
        PrepareCopy(*copies[k], PushForce(0, k));
        Push(*copies[k]);
    }
    for (int pass = 1; pass < kPasses; ++pass)
        for (size_t k = 0; k < copies.size(); ++k) {
            SetForce(*copies[k], PushForce(pass, k));
            Push(*copies[k]);
        }
    float area = MeasureAndSpread(copies);
    PackedControllers.assign(copies.begin(), copies.end());
    return area;
}

// First left, right and none in turn; then alternately left and right, then right and left; last
// all to the right.
float PackingEngine::PushForce(int pass, size_t k) {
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

void PackingEngine::ClearPackingArea() {
    if (!PackingFragmentsRoot)
        return;
    engine::Transform& root = PackingFragmentsRoot->GetTransform();
    for (int i = root.ChildCount() - 1; i >= 0; --i) {
        engine::SceneObject& child = root.GetChild(i).Owner();
        child.SetActive(false);
        child.Destroy();
    }
}

void PackingEngine::PrepareCopy(FragmentController& copy, float force) {
    engine::SceneObject& object = copy.GetSceneObject();
    auto* body = object.AddComponent<engine::Rigidbody>();
    body->Drag = 0;
    body->Constraints =
        engine::RigidbodyConstraints::FreezePositionZ | engine::RigidbodyConstraints::FreezeRotation;
    body->CollisionDetection = engine::CollisionDetectionMode::ContinuousDynamic;
    SetLayerRecursively(object, GameLayers::PackedCopies);
    engine::Transform& transform = copy.GetTransform();
    if (PuzzleTile* tile = copy.AnyPuzzle())
        transform.SetLocalPosition(transform.LocalPosition() - tile->GetTransform().LocalPosition());
    for (auto* collider : object.GetComponentsInChildren<engine::BoxCollider>())
        collider->SharedMaterial = PackingPhysicsMaterial;
    object.AddComponent<engine::ConstantForce>()->Force = {force, 0, 0};
}

void PackingEngine::SetForce(FragmentController& copy, float force) {
    if (auto* constant = copy.GetComponent<engine::ConstantForce>())
        constant->Force = {force, 0, 0};
}

// The copy's own force once more on top of every copy's constant force, for each step.
void PackingEngine::Push(FragmentController& copy) {
    auto* body = copy.GetComponent<engine::Rigidbody>();
    auto* constant = copy.GetComponent<engine::ConstantForce>();
    for (int step = 0; step < kStepsPerPush; ++step) {
        if (body && constant)
            body->AddForce(constant->Force);
        engine::Physics::Simulate(kStepLength);
    }
}

// The heap's area; then every copy moves down by a fifth of the distance from its top to the heap's.
float PackingEngine::MeasureAndSpread(const std::vector<FragmentController*>& copies) {
    Vector2 min = kBoundsMinStart, max = kBoundsMaxStart;
    for (FragmentController* copy : copies)
        ExtendBoundsToIncludePuzzle(*copy, min, max);
    float area = (max.x - min.x) * (max.y - min.y);
    const float before = DeepestOverlap(copies);
    std::vector<Vector3> rest;
    for (FragmentController* copy : copies) {
        Vector2 ownMin = kBoundsMinStart, ownMax = kBoundsMaxStart;
        ExtendBoundsToIncludePuzzle(*copy, ownMin, ownMax);
        engine::Transform& transform = copy->GetTransform();
        rest.push_back(transform.Position());
        transform.SetPosition(transform.Position() + Vector3{0, kSpreadingFactor * (ownMax.y - max.y), 0});
    }
    // A copy nested in another's notch would move into it: such a heap stays as it settled, so that
    // the level starts with no fragment over another.
    if (DeepestOverlap(copies) > before + kRestingOverlap)
        for (size_t k = 0; k < copies.size(); ++k)
            copies[k]->GetTransform().SetPosition(rest[k]);
    return area;
}

void PackingEngine::ExtendBoundsToIncludePuzzle(const FragmentController& fragController, Vector2& minBounds,
                                                Vector2& maxBounds) {
    for (PuzzleTile* tile : fragController.GetSceneObject().GetComponentsInChildren<PuzzleTile>(true))
        if (auto* collider = tile->GetComponent<engine::BoxCollider>()) {
            Vector3 low = collider->WorldMin(), high = collider->WorldMax();
            minBounds = {std::min(minBounds.x, low.x), std::min(minBounds.y, low.y)};
            maxBounds = {std::max(maxBounds.x, high.x), std::max(maxBounds.y, high.y)};
        }
}

void PackingEngine::ClearCurrentPacking() {
    for (FragmentController* copy : Live(PackedControllers)) {
        copy->GetSceneObject().SetActive(false);
        copy->GetSceneObject().Destroy();
    }
    PackedControllers.clear();
}

std::vector<engine::Ref<FragmentController>>
PackingEngine::InstantiateFragmentsFromDescription(const std::vector<FragmentController*>& fragments) {
    std::vector<engine::Ref<FragmentController>> copies;
    if (!PackingFragmentsRoot)
        return copies;
    Vector3 spawn = PackingSpawnPosition ? PackingSpawnPosition->GetTransform().Position() : Vector3{};
    for (FragmentController* fragment : fragments) {
        engine::SceneObject* object = engine::SceneObject::Instantiate(fragment->GetSceneObject(),
                                                                       &PackingFragmentsRoot->GetTransform());
        auto* copy = object->GetComponent<FragmentController>();
        object->GetTransform().SetPosition(spawn);
        copy->OnRecreatedAsCopy();
        copies.emplace_back(copy);
    }
    return copies;
}

void PackingEngine::SerializeCurrentPacking(std::string& sb) const {
    for (FragmentController* packed : Live(PackedControllers)) {
        Vector3 local = packed->GetTransform().LocalPosition();
        sb += engine::NumberText::Format(local.x) + "|" + engine::NumberText::Format(local.y) + "\n";
    }
}
