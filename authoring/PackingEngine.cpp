/*
 * Packs copies of the fragments into a compact heap under the packing root. Repack starts a
 * routine that copies what the simulation needs from the scene into a PackingSetup, draws the
 * dropping orders in advance and lets a PackingSearch try them, within one frame, on a background
 * thread or in slices between frames. EndSearch then picks a heap or a grid layout, and
 * ApplyOutcome replaces the copies in the scene. RepackFragments takes the same path with a single
 * attempt and no search. PackedControllers holds the resulting copies, which the layout check and
 * the serialization read back.
 */
#include "authoring/PackingEngine.h"

#include "authoring/BoardCombiner.h"
#include "authoring/CompactLayout.h"
#include "authoring/CreationStatusLabel.h"
#include "authoring/LevelFileSaver.h"
#include "authoring/TileBox.h"
#include "core/FragmentController.h"
#include "core/GameLayers.h"
#include "core/PuzzleTile.h"
#include "engine/HardwareThreads.h"
#include "engine/LiveRefs.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <thread>

using engine::Vector2;
using engine::Vector3;

namespace {

// The bounds start inside out, so that the first box replaces both corners. With no box at all
// they stay so, and the area comes out as -200 * -200 = 40000 rather than 0.
constexpr Vector2 kBoundsMinStart{100, 100};
constexpr Vector2 kBoundsMaxStart{-100, -100};

// References whose fragment is gone are dropped and the rest keep their order, so the result can
// be shorter than the input and its indices can shift.
std::vector<FragmentController*> Live(const std::vector<engine::Ref<FragmentController>>& refs) {
    std::vector<FragmentController*> live;
    for (const auto& ref : refs)
        if (FragmentController* fragment = ref.Get())
            live.push_back(fragment);
    return live;
}

std::vector<TileBox> TileBoxes(const std::vector<FragmentController*>& copies) {
    std::vector<TileBox> boxes;
    // The index k marks the boxes of one copy, by which tiles of the same copy can be told from
    // those of another.
    for (std::size_t k = 0; k < copies.size(); ++k)
        for (PuzzleTile* tile : copies[k]->GetSceneObject().GetComponentsInChildren<PuzzleTile>(true))
            if (auto* collider = tile->GetComponent<engine::BoxCollider>()) {
                const Vector3 low = collider->WorldMin(), high = collider->WorldMax();
                boxes.push_back({k, {low.x, low.y}, {high.x, high.y}});
            }
    return boxes;
}

// How far the tiles of two different copies reach into each other at most (0 when none do).
float DeepestOverlap(const std::vector<FragmentController*>& copies) {
    return TileBox::DeepestOverlap(TileBoxes(copies));
}

// What the simulation leaves of contact between resting copies, in world units.
constexpr float kRestingOverlap = 0.01f;

// Runs a search on a thread of its own; a routine that ends early stops it and waits for it.
class BackgroundSearch {
public:
    // The thread's lambda holds a shared pointer of its own. It copies m_Search, so that member
    // has to be declared, and thereby initialised, before m_Thread.
    BackgroundSearch(std::shared_ptr<PackingSearch> search, int threads)
        : m_Search(std::move(search)), m_Thread([search = m_Search, threads] { search->Run(threads); }) {}
    ~BackgroundSearch() {
        // Cancelling comes before the join, which would otherwise wait for the whole search. The
        // join itself is required: destroying a std::thread that is still joinable ends the
        // program.
        m_Search->Cancel();
        m_Thread.join();
    }
    BackgroundSearch(const BackgroundSearch&) = delete;
    BackgroundSearch& operator=(const BackgroundSearch&) = delete;

private:
    std::shared_ptr<PackingSearch> m_Search;
    std::thread m_Thread;
};

// Looks at the object itself and at every ancestor, since a body further up moves the box as well;
// such a box is no fixed wall.
bool UnderRigidbody(const engine::Transform& start) {
    for (const engine::Transform* t = &start; t; t = t->Parent())
        if (t->Owner().GetComponent<engine::Rigidbody>())
            return true;
    return false;
}

} // namespace

void PackingEngine::SetLayerRecursively(engine::SceneObject& object, int layer) {
    object.SetLayerRecursively(layer);
}

void PackingEngine::Repack(const std::vector<FragmentController*>& fragments) {
    // The routine outlives this call, and fragments may be destroyed while it waits, so it gets
    // references that can be checked instead of plain pointers.
    std::vector<engine::Ref<FragmentController>> refs(fragments.begin(), fragments.end());
    // A new search replaces the one running.
    CancelPacking();
    m_Search.Stop();
    m_Search = StartRoutine(RepackingThreadProc(std::move(refs)));
}

// Zero or a negative value in Threads means as many as the hardware offers.
int PackingEngine::ThreadCount() const {
    return Threads > 0 ? Threads : engine::HardwareThreads();
}

void PackingEngine::CancelPacking() const {
    if (m_Running)
        m_Running->Cancel();
}

// Seconds from an arbitrary origin. The deadline of a slice and the checks against it both come
// from here, so a SliceClock must count in seconds too.
double PackingEngine::SliceNow() const {
    if (SliceClock)
        return SliceClock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The list is taken by value so that it lives in the coroutine's own frame; a reference could
// dangle after the first wait.
engine::Routine PackingEngine::RepackingThreadProc(std::vector<engine::Ref<FragmentController>> fragments) {
    co_await engine::WaitEndOfFrame{};
    std::shared_ptr<PackingSetup> setup = MakeSetup(Live(fragments));
    // after[i] is the generator's state once order i has been drawn, and before is the state ahead
    // of the first draw. Together they let the generator be set back to any attempt.
    std::vector<engine::Random::State> after;
    const engine::Random::State before = engine::Random::Save();
    // All orders are drawn here, ahead of the search, so that the attempts need no random numbers
    // and their heaps do not depend on how the work is spread over threads.
    auto orders = DrawOrders(setup->Pieces.size(), setup->TotalAttempts(), &after);
    auto search = std::make_shared<PackingSearch>(setup, std::move(orders), Attempts());
    // From here on CancelPacking reaches this search. The routine does not clear the pointer at
    // its end, so a later cancel may meet a search that is already over.
    m_Running = search;
    size_t reported = 0;
    // Counts each attempt as it is passed on, so that report asks only for newer ones: with 3
    // heard and 5 finished, it fetches from index 3 and reported ends at 5.
    auto hear = [this, &reported](const Attempt& attempt) {
        ++reported;
        if (AttemptFinished)
            AttemptFinished(attempt);
    };
    auto report = [&] {
        for (const Attempt& attempt : search->FinishedAttempts(reported))
            hear(attempt);
    };
    Pacing pacing = SearchPacing;
    // Where there are no threads, only slices keep the frames going.
    if (pacing == Pacing::InBackground && engine::HardwareThreads() == 1)
        pacing = Pacing::FrameSlices;
    if (pacing == Pacing::WithinFrame) {
        search->Run(ThreadCount(), hear);
        // Nothing else drew in the meantime: the generator stands where the attempts in turn leave it.
        const std::optional<int> kept = search->KeptIndex();
        // With attempt index 2 kept, the generator continues as if only orders 0 to 2 had been
        // drawn. With none kept it stands after the last reported attempt, or where it began if
        // there was none. The other pacings do not rewind it, since other code may have drawn
        // between the frames.
        if (kept)
            engine::Random::Restore(after[static_cast<size_t>(*kept)]);
        else
            engine::Random::Restore(reported > 0 ? after[reported - 1] : before);
    } else if (pacing == Pacing::InBackground) {
        // Its scope matters: leaving this block joins the thread before the results are read
        // below, and so does destroying the routine at one of its waits.
        BackgroundSearch running(search, ThreadCount());
        while (!search->Done()) {
            report();
            co_await engine::WaitFrame{};
        }
    } else {
        // Every slice gets a fresh deadline of SliceSeconds from now; between slices the finished
        // attempts are reported and a frame goes by.
        while (!search->Advance([this] { return SliceNow(); }, SliceNow() + SliceSeconds)) {
            report();
            co_await engine::WaitFrame{};
        }
    }
    // Picks up what finished after the last poll. It has to precede EndSearch, so that listeners
    // hear of every attempt before they hear of the end.
    report();
    EndSearch(fragments, *setup, *search);
}

void PackingEngine::EndSearch(const std::vector<engine::Ref<FragmentController>>& fragments,
                              const PackingSetup& setup, const PackingSearch& search) {
    SearchEnd end;
    const std::vector<Attempt> attempts = search.FinishedAttempts();
    end.Attempts = static_cast<int>(attempts.size());
    const PackingAttempt::Outcome* kept = search.Kept();
    std::vector<FragmentController*> live = Live(fragments);
    // The outcome names its pieces by index into the fragments. If one is gone, the indices no
    // longer match, and no result can be applied.
    const bool whole = live.size() == fragments.size();
    std::optional<PackingAttempt::Outcome> grid;
    // The grid is a fallback for a search that ran to its end without an accepted heap; a search
    // of zero attempts gets here too.
    if (whole && !search.Cancelled() && !search.AcceptedIndex() && LayOutWhenNoHeap)
        grid = LaidOut(setup);
    // Nothing usable came out, so the packing in the scene is left untouched. This end counts as
    // cancelled even if nobody cancelled, for instance when no attempt was kept and no grid was
    // found.
    if ((!kept && !grid) || !whole) {
        end.Cancelled = true;
        if (kept)
            engine::Log::Warning("The packing ended after its fragments were gone; the packing stays");
        if (SearchEnded)
            SearchEnded(end);
        return;
    }
    const int total = search.TotalAttempts();
    // A grid takes precedence over a kept heap, which in that case was not an accepted one.
    ApplyOutcome(live, grid ? *grid : *kept);
    if (grid) {
        end.Accepted = true;
        engine::Log::Info(total > 0
                              ? "No heap of " + engine::NumberText::Format(total) +
                                    " attempts fits a phone screen; the fragments are laid out on a grid"
                              : std::string("The fragments are laid out on a grid"));
        CreationStatusLabel::Say("Laid out on a grid that fits a phone screen");
    } else if (search.AcceptedIndex()) {
        end.Accepted = true;
        // Relies on the list of finished attempts ending with the accepted one.
        const Attempt& accepted = attempts.back();
        engine::Log::Info("Field size: " + engine::NumberText::Format(accepted.Area));
        std::string text = AcceptedText(accepted.Number, total, accepted.Area, accepted.FieldSize);
        if (const int free = LevelFileSaver::FreeCells(); free > 0)
            text += "; the level has a hole of " + engine::NumberText::Format(free) +
                    (free == 1 ? " free cell" : " free cells");
        CreationStatusLabel::Say(text);
    } else {
        CreationStatusLabel::Say("No compact heap that fits a phone screen in " +
                                 engine::NumberText::Format(total) +
                                 " attempts: the last one stays; Pack tries again");
    }
    // Called after ApplyOutcome, so that listeners find the new copies in PackedControllers.
    if (SearchEnded)
        SearchEnded(end);
}

std::vector<std::vector<int>> PackingEngine::DrawOrders(size_t copies, int attempts,
                                                        std::vector<engine::Random::State>* after) {
    std::vector<std::vector<int>> orders;
    for (int a = 0; a < attempts; ++a) {
        // Each order starts again from 0, 1, 2 and so on, so it depends on the generator's state
        // and not on the order before it. An order of 2, 0, 1 drops piece 2 first.
        std::vector<int> order(copies);
        std::iota(order.begin(), order.end(), 0);
        BoardCombiner::RandomizeListInPlace(order);
        orders.push_back(std::move(order));
        if (after)
            after->push_back(engine::Random::Save());
    }
    return orders;
}

// Collects all that an attempt reads, so that the simulation can run on other threads without
// touching the scene. Must itself run where the scene may be changed, as it creates copies for a
// moment.
std::shared_ptr<PackingSetup> PackingEngine::MakeSetup(const std::vector<FragmentController*>& fragments) {
    auto setup = std::make_shared<PackingSetup>();
    setup->Fit = PlayLayout;
    setup->Gravity = engine::Physics::Gravity().XY();
    const engine::PhysicMaterial material =
        PackingPhysicsMaterial ? *PackingPhysicsMaterial : engine::PhysicMaterial{};
    setup->CopyMaterial = {material.Friction, material.Bounciness};
    setup->AttemptsPerField = AttemptsPerField;
    setup->Fields = Fields;
    setup->FirstFieldSize = FirstFieldSize;
    // Without a root there is nowhere to put copies: the setup has neither walls nor pieces, and
    // an attempt on it takes no steps.
    if (!PackingFragmentsRoot)
        return setup;
    const engine::Transform& root = PackingFragmentsRoot->GetTransform();
    // Used to turn simulated world positions into positions local to the root: with an origin of 2
    // and a scale of 0.5, a world x of 3 is stored as (3 - 2) / 0.5 = 2.
    setup->Origin = root.Position().XY();
    setup->Scale = root.LossyScale().XY();
    // The walls: the fixed boxes that copies meet.
    for (engine::BoxCollider* collider : engine::BoxCollider::AllEnabled()) {
        const engine::SceneObject& object = collider->GetSceneObject();
        // Left out are boxes on layers that packed copies pass through, the root's own children,
        // among them the copies of an earlier packing, and boxes that a rigidbody carries.
        if (engine::Physics::GetIgnoreLayerCollision(GameLayers::PackedCopies, object.Layer()) ||
            collider->GetTransform().IsChildOf(root) || UnderRigidbody(collider->GetTransform()))
            continue;
        const Vector3 low = collider->WorldMin(), high = collider->WorldMax();
        const engine::PhysicMaterial surface =
            collider->SharedMaterial ? *collider->SharedMaterial : engine::PhysicMaterial{};
        setup->Walls.push_back({{((low + high) * 0.5f).XY(), ((high - low) * 0.5f).XY()},
                                {surface.Friction, surface.Bounciness}});
    }
    // Each fragment's copy as it would start: at the spawn point, shifted by one tile's offset.
    for (FragmentController* copy : Live(InstantiateFragmentsFromDescription(fragments))) {
        engine::Transform& transform = copy->GetTransform();
        // Moves the copy back by the offset of one of its tiles. PrepareCopy makes the same shift,
        // and the two should stay alike.
        if (PuzzleTile* tile = copy->AnyPuzzle())
            transform.SetLocalPosition(transform.LocalPosition() - tile->GetTransform().LocalPosition());
        PackingSetup::Piece piece;
        piece.Start = transform.Position().XY();
        for (const PuzzleTile* tile : copy->GetAllTiles())
            piece.Cells.push_back(tile->FinalBoardHash());
        for (PuzzleTile* tile : copy->GetSceneObject().GetComponentsInChildren<PuzzleTile>())
            if (auto* collider = tile->GetComponent<engine::BoxCollider>()) {
                const Vector3 low = collider->WorldMin(), high = collider->WorldMax();
                // Stored relative to Start, because an attempt adds the body's current position
                // again. With Start at x = 1, a tile from 1.5 to 2.5 gets centre 1 and half size
                // 0.5.
                piece.Tiles.push_back({((low + high) * 0.5f).XY() - piece.Start, ((high - low) * 0.5f).XY()});
            }
        setup->Pieces.push_back(std::move(piece));
        // The copy served only for measuring. It is switched off as well as destroyed, so that it
        // takes no further part in the scene.
        copy->GetSceneObject().SetActive(false);
        copy->GetSceneObject().Destroy();
    }
    size_t tiles = 0;
    for (const PackingSetup::Piece& piece : setup->Pieces)
        tiles += piece.Cells.size();
    // Replaces the unscaled size set above, now that the tiles are counted. Larger puzzles start
    // with a larger field and grow it in larger steps.
    setup->FirstFieldSize = FirstFieldSize * FieldScale(tiles);
    setup->FieldStep = FieldScale(tiles);
    return setup;
}

std::optional<PackingAttempt::Outcome> PackingEngine::LaidOut(const PackingSetup& setup) {
    std::vector<std::vector<int>> cells;
    for (const PackingSetup::Piece& piece : setup.Pieces)
        cells.push_back(piece.Cells);
    std::optional<std::vector<Vector2>> positions = CompactLayout::Arrange(setup.Fit, cells);
    if (!positions)
        return std::nullopt;
    PackingAttempt::Outcome outcome;
    outcome.Order.resize(cells.size());
    // Pieces stay in their given order, so position k belongs to piece k. Area keeps its default
    // of 0, as a grid is not measured.
    std::iota(outcome.Order.begin(), outcome.Order.end(), 0);
    outcome.Positions = std::move(*positions);
    outcome.Fits = true;
    return outcome;
}

float PackingEngine::FieldScale(size_t tiles) {
    // Up to kFieldTiles tiles the scale is 1, and twice as many give 2. The cast keeps the
    // fraction in between.
    return std::max(1.0f, static_cast<float>(tiles) / kFieldTiles);
}

std::string PackingEngine::CurrentPackingProblem() const {
    // An empty text means that the layout fits. It judges the copies where they stand now, so any
    // moved since the packing count at their new place.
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

// One attempt, run to its end on the calling thread. Its heap is applied whether or not it fits a
// screen, and the area returned is that before the spreading.
float PackingEngine::RepackFragments(const std::vector<FragmentController*>& initialControllers) {
    std::shared_ptr<PackingSetup> setup = MakeSetup(initialControllers);
    std::vector<int> order = DrawOrders(setup->Pieces.size(), 1).front();
    PackingAttempt::Outcome outcome = PackingAttempt::Run(*setup, std::move(order));
    ApplyOutcome(initialControllers, outcome);
    return outcome.Area;
}

void PackingEngine::ApplyOutcome(const std::vector<FragmentController*>& fragments,
                                 const PackingAttempt::Outcome& outcome) {
    // The old copies go first, since the new ones become children of the same root. Automatic
    // simulation is then turned off, so that physics does not carry the new bodies away from their
    // stored positions.
    ClearPackingArea();
    engine::Physics::SetAutoSimulation(false);
    std::vector<FragmentController*> order;
    // Puts the fragments into packing order, so that copy k below matches position k of the
    // outcome.
    for (int piece : outcome.Order)
        order.push_back(fragments[static_cast<size_t>(piece)]);
    std::vector<FragmentController*> copies = Live(InstantiateFragmentsFromDescription(order));
    for (size_t k = 0; k < copies.size() && k < outcome.Positions.size(); ++k) {
        PrepareCopy(*copies[k], PushForce(kPasses - 1, k));
        engine::Transform& transform = copies[k]->GetTransform();
        const Vector2 stored = outcome.Positions[k];
        // Has to follow PrepareCopy, whose shift would otherwise displace the stored x and y; only
        // the z of that shift is kept.
        transform.SetLocalPosition({stored.x, stored.y, transform.LocalPosition().z});
    }
    PackedControllers.assign(copies.begin(), copies.end());
}

void PackingEngine::ClearPackingArea() {
    if (!PackingFragmentsRoot)
        return;
    engine::Transform& root = PackingFragmentsRoot->GetTransform();
    // Counts down so that the remaining indices stay valid even if a child leaves the list at
    // once. It clears every child of the root, not just those in PackedControllers.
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
    // Leaves the body free to slide in x and y only, so a copy keeps its orientation in the heap.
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

// The heap's area; then every copy moves down by a fifth of the distance from its top to the heap's.
float PackingEngine::MeasureAndSpread(const std::vector<FragmentController*>& copies) {
    Vector2 min = kBoundsMinStart, max = kBoundsMaxStart;
    for (FragmentController* copy : copies)
        ExtendBoundsToIncludePuzzle(*copy, min, max);
    float area = (max.x - min.x) * (max.y - min.y);
    // Taken before anything moves, as the measure for the check after the spreading.
    const float before = DeepestOverlap(copies);
    std::vector<Vector3> rest;
    for (FragmentController* copy : copies) {
        Vector2 ownMin = kBoundsMinStart, ownMax = kBoundsMaxStart;
        ExtendBoundsToIncludePuzzle(*copy, ownMin, ownMax);
        engine::Transform& transform = copy->GetTransform();
        rest.push_back(transform.Position());
        // With the heap's top at 10 and a factor of 0.2, a copy whose top is at 5 moves by 0.2 *
        // (5 - 10) = -1, while the topmost stays. Lower copies move further, which opens gaps
        // between them.
        transform.SetPosition(transform.Position() + Vector3{0, kSpreadingFactor * (ownMax.y - max.y), 0});
    }
    // A copy nested in another's notch would move into it: such a heap stays as it settled, so that
    // the level starts with no fragment over another.
    if (DeepestOverlap(copies) > before + kRestingOverlap)
        for (size_t k = 0; k < copies.size(); ++k)
            copies[k]->GetTransform().SetPosition(rest[k]);
    return area;
}

// Only ever widens the bounds given, so one call can measure a single copy and repeated calls the
// whole heap. Tiles without a box collider do not count.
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
    // Emptied after the copies are destroyed, so that serializing or checking finds no packing
    // instead of stale references.
    PackedControllers.clear();
}

// Returns one copy per fragment in the same order, on which ApplyOutcome relies to match
// positions; without a root the list is empty. The copies start at the spawn object, or at the
// world's origin if none is set.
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

// Appends one line "x|y" per copy still alive, in packing order and local to the root. The lines
// do not name the piece, so their order is what ties them to the copies.
void PackingEngine::SerializeCurrentPacking(std::string& sb) const {
    for (FragmentController* packed : Live(PackedControllers)) {
        Vector3 local = packed->GetTransform().LocalPosition();
        sb += engine::NumberText::Format(local.x) + "|" + engine::NumberText::Format(local.y) + "\n";
    }
}
