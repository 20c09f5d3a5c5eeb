#pragma once

#include "authoring/StartLayoutFit.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/RoutineHandle.h"
#include "engine/SceneSingleton.h"
#include "engine/Vector2.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
struct PhysicMaterial;
} // namespace engine
class FragmentController;

// Packs copies of the fragments beside the board in creation mode: drops them into the packing area,
// pushes them about in a short simulation, and repeats with fresh orders until the heap is small.
class PackingEngine : public engine::SceneSingleton<PackingEngine> {
public:
    // The parent of the packed copies: the packing area.
    engine::Ref<engine::SceneObject> PackingFragmentsRoot;
    // Where each copy is placed before it falls.
    engine::Ref<engine::SceneObject> PackingSpawnPosition;
    std::shared_ptr<engine::PhysicMaterial> PackingPhysicsMaterial;
    // How the game lays the saved heap out: a heap is accepted only when it fits a phone screen.
    StartLayoutFit PlayLayout;

    // One finished attempt of the search, for progress reports.
    struct Attempt {
        int Number = 0;
        int Total = 0;
        float FieldSize = 0;
        float Area = 0;
        // The start layout of this heap lies on every portrait phone screen.
        bool Fits = false;
        bool Accepted = false;
    };
    std::function<void(const Attempt&)> AttemptFinished;

    // Sets the layer of an object and, recursively, of all its children (the engine does it).
    static void SetLayerRecursively(engine::SceneObject& object, int layer);

    // The current packed copies, in packing order.
    std::vector<engine::Ref<FragmentController>> PackedControllers;

    // Starts the packing search over the fragments.
    void Repack(const std::vector<FragmentController*>& fragments);
    // Whether a search has been started and has not ended yet.
    bool IsPacking() const { return m_Search.State() && !m_Search.IsDone(); }
    // Destroys the packed copies.
    void ClearCurrentPacking();
    // Clones the fragments as packed copies, in order.
    std::vector<engine::Ref<FragmentController>>
    InstantiateFragmentsFromDescription(const std::vector<FragmentController*>& fragments);
    // Grows the rectangle to cover the fragment's tiles.
    static void ExtendBoundsToIncludePuzzle(const FragmentController& fragController,
                                            engine::Vector2& minBounds, engine::Vector2& maxBounds);
    // The area of the heap's bounding rectangle; then every copy but the topmost moves down by a
    // fifth of the distance between its top edge and the heap's.
    static float MeasureAndSpread(const std::vector<FragmentController*>& copies);
    // Why the current packing would not start the level on a phone screen, or empty when it would.
    std::string CurrentPackingProblem() const;
    // The fragments and stored places of these copies, as the level file gives them to the game.
    static std::vector<StartLayoutFit::Fragment>
    StoredFragments(const std::vector<FragmentController*>& copies);
    // Appends each packed copy's local x and y, joined by "|", one line each.
    void SerializeCurrentPacking(std::string& sb) const;

    // The search's attempts and field sizes.
    static constexpr int kAttemptsPerField = 10;
    static constexpr float kFirstFieldSize = 18;
    static constexpr float kMaxFieldSize = 22;
    static constexpr float kPushStrength = 25;
    static constexpr int kStepsPerPush = 50;
    static constexpr float kStepLength = 0.02f;
    static constexpr float kSpreadingFactor = 0.2f;
    static constexpr int kPasses = 4;
    // What the status line says of an accepted heap.
    static std::string AcceptedText(int attempt, int total, float area, float fieldSize);
    // The x force of copy k (in packing order) during a pass.
    static float PushForce(int pass, size_t k);

protected:
    void Awake() override { s_ActiveInstance = this; }

    // The search over field sizes, run across frames.
    engine::Routine RepackingThreadProc(std::vector<engine::Ref<FragmentController>> fragments);
    // One packing; returns the area of the heap's bounding rectangle before the spreading.
    virtual float RepackFragments(const std::vector<FragmentController*>& initialControllers);

private:
    void ClearPackingArea();
    void PrepareCopy(FragmentController& copy, float force);
    static void SetForce(FragmentController& copy, float force);
    static void Push(FragmentController& copy);

    engine::RoutineHandle m_Search;
};
