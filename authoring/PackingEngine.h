#pragma once

#include "authoring/PackingAttempt.h"
#include "authoring/PackingSearch.h"
#include "authoring/PackingSetup.h"
#include "authoring/StartLayoutFit.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/RoutineHandle.h"
#include "engine/SceneSingleton.h"
#include "engine/Vector2.h"

#include <functional>
#include <memory>
#include <optional>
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

    // One finished attempt of the search, for progress reports; heard in order on the main thread.
    using Attempt = PackingSearch::Attempt;
    std::function<void(const Attempt&)> AttemptFinished;

    // How a search runs: whole within the frame after the one it starts in (the authoring tool),
    // on threads of its own while the frames go on (the game on the desktop), or a slice of each
    // frame (where there are no threads: the page). Every pacing finds the same heap.
    enum class Pacing { WithinFrame, InBackground, FrameSlices };
    Pacing SearchPacing = Pacing::WithinFrame;
    // Attempts run side by side; 0 follows the machine.
    int Threads = 0;
    // With frame slices, how long a frame's slice lasts at most, in seconds of the slice clock.
    double SliceSeconds = 0.02;
    // The clock that slices are measured on, in seconds; a steady clock unless set (tests).
    std::function<double()> SliceClock;
    // How a search ended, heard on the main thread.
    struct SearchEnd {
        bool Accepted = false;
        // Cancelled before its end: the packing is as it was before the search.
        bool Cancelled = false;
        int Attempts = 0;
    };
    std::function<void(const SearchEnd&)> SearchEnded;
    // The search's attempts: that many at each field size, the field growing by one step each time.
    int AttemptsPerField = kAttemptsPerField;
    int Fields = static_cast<int>(kMaxFieldSize - kFirstFieldSize);
    float FirstFieldSize = kFirstFieldSize;
    // When no attempt's heap is kept, the fragments are laid out on a grid that fits the screen
    // instead (the game's own puzzles: the player's photo always becomes a puzzle).
    bool LayOutWhenNoHeap = false;
    // Of the running (or last) search, from 0 to 1.
    float Progress() const { return m_Running ? m_Running->Progress() : 0; }
    // Stops the running search at its next step; the packing stays as it was. Any thread.
    void CancelPacking() const;
    // The number of attempts side by side that a search uses.
    int ThreadCount() const;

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

    // What a search of these fragments works from: their copies' shapes, the packing area.
    std::shared_ptr<PackingSetup> MakeSetup(const std::vector<FragmentController*>& fragments);
    // The order of the copies for each attempt, drawn as the attempts in turn would draw them; after
    // each attempt's draws, where the random generator stands.
    static std::vector<std::vector<int>> DrawOrders(size_t copies, int attempts,
                                                    std::vector<engine::Random::State>* after = nullptr);
    // Makes the attempt's heap the current packing: copies of the fragments in its order, where it
    // left them.
    void ApplyOutcome(const std::vector<FragmentController*>& fragments,
                      const PackingAttempt::Outcome& outcome);

    // The search's attempts and field sizes.
    static constexpr int kAttemptsPerField = 10;
    static constexpr float kFirstFieldSize = 18;
    static constexpr float kMaxFieldSize = 22;
    // The field sizes are those of the 25 tiles of a 5 x 5 board; a heap of more tiles gets as much
    // more room, so that a larger board packs as well.
    static constexpr float kFieldTiles = 25;
    static float FieldScale(size_t tiles);
    static constexpr float kPushStrength = PackingAttempt::kPushStrength;
    static constexpr int kStepsPerPush = PackingAttempt::kStepsPerPush;
    static constexpr float kStepLength = PackingAttempt::kStepLength;
    static constexpr float kSpreadingFactor = PackingAttempt::kSpreadingFactor;
    static constexpr int kPasses = PackingAttempt::kPasses;
    // What the status line says of an accepted heap.
    static std::string AcceptedText(int attempt, int total, float area, float fieldSize);
    // The x force of copy k (in packing order) during a pass.
    static float PushForce(int pass, size_t k) { return PackingAttempt::PushForce(pass, k); }

protected:
    void Awake() override { s_ActiveInstance = this; }

    // The search over field sizes, run across frames.
    engine::Routine RepackingThreadProc(std::vector<engine::Ref<FragmentController>> fragments);
    // One packing; returns the area of the heap's bounding rectangle before the spreading.
    float RepackFragments(const std::vector<FragmentController*>& initialControllers);
    // What runs one attempt in place of the simulation; none runs the simulation (tests script it).
    virtual PackingSearch::AttemptSource Attempts() const { return {}; }

private:
    void ClearPackingArea();
    void PrepareCopy(FragmentController& copy, float force);
    void EndSearch(const std::vector<engine::Ref<FragmentController>>& fragments, const PackingSetup& setup,
                   const PackingSearch& search);
    // The grid layout as an attempt's heap, or none when no grid fits.
    static std::optional<PackingAttempt::Outcome> LaidOut(const PackingSetup& setup);
    double SliceNow() const;

    engine::RoutineHandle m_Search;
    std::shared_ptr<PackingSearch> m_Running;
};
