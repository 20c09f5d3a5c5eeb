#include "support/GameSceneTest.h"

#include "authoring/BoardCombiner.h"
#include "authoring/LevelFileSaver.h"
#include "authoring/PackingEngine.h"
#include "core/FragmentController.h"
#include "core/GameLayers.h"
#include "core/GeneratorFragment.h"
#include "core/PuzzleTile.h"
#include "engine/NumberText.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "playground/PlaygroundController.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

using engine::Vector2;

namespace {

// Exposes one packing attempt.
class OpenPackingEngine : public PackingEngine {
public:
    using PackingEngine::RepackFragments;
};

// The real main scene in creation mode, its board cut by the generator; the scene's packing area
// serves a packing engine whose single attempts the tests can run.
class PackingEngineTest : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        m_GameAssets.MainScene.CreationMode = true;
        StartMainScene();
        PackingEngine& scene = *PackingEngine::ActiveInstance();
        m_Open = engine::SceneObject::Create("OpenPackingEngine")->AddComponent<OpenPackingEngine>();
        m_Open->PackingFragmentsRoot = scene.PackingFragmentsRoot;
        m_Open->PackingSpawnPosition = scene.PackingSpawnPosition;
        m_Open->PackingPhysicsMaterial = scene.PackingPhysicsMaterial;
    }
    float RepackOnce(const std::vector<FragmentController*>& fragments) {
        return m_Open->RepackFragments(fragments);
    }
    OpenPackingEngine* m_Open = nullptr;
    static PlaygroundController& Playground() { return *PlaygroundController::ActiveInstance(); }
    static PackingEngine& Packing() { return *PackingEngine::ActiveInstance(); }
    static std::vector<FragmentController*> Generate(uint32_t seed, int maxTiles = 9) {
        engine::Random::Seed(seed);
        auto description = BoardCombiner(5, 5).CombineTiles(maxTiles, 40, 5);
        return Playground().RegenerateAllFragmentsFromDescription(*description);
    }
    static std::vector<FragmentController*> Packed() {
        std::vector<FragmentController*> packed;
        for (const auto& ref : Packing().PackedControllers)
            packed.push_back(ref.Get());
        return packed;
    }
    static void Bounds(const std::vector<FragmentController*>& fragments, Vector2& min, Vector2& max) {
        min = {100, 100};
        max = {-100, -100};
        for (FragmentController* fragment : fragments)
            PackingEngine::ExtendBoundsToIncludePuzzle(*fragment, min, max);
    }
};

TEST_F(PackingEngineTest, APackedHeapOfNineFragmentsLiesInsideTheAreaBelowTheBoard) {
    auto fragments = Generate(3);
    float area = RepackOnce(fragments);
    EXPECT_GT(area, 25 * 0.49f) << "25 tiles of 0.7 x 0.7";
    EXPECT_LT(area, 30.0f);
    ASSERT_EQ(Packed().size(), fragments.size());
    Vector2 min, max;
    Bounds(Packed(), min, max);
    const MainSceneSettings& s = m_GameAssets.MainScene;
    EXPECT_GE(min.y, s.PackingFloorTop - 0.2f * (max.y - min.y) - 0.05f) << "on the floor, then spread down";
    EXPECT_LE(max.y, Playground().BoardMinWorldCoords.y);
    EXPECT_GE(min.x, -s.PackingInnerWidth / 2 - 0.05f);
    EXPECT_LE(max.x, s.PackingInnerWidth / 2 + 0.05f);
    for (FragmentController* copy : Packed()) {
        EXPECT_EQ(copy->GetSceneObject().Layer(), GameLayers::PackedCopies);
        ASSERT_NE(copy->GetComponent<engine::ConstantForce>(), nullptr);
        EXPECT_EQ(copy->GetComponent<engine::ConstantForce>()->Force.x, PackingEngine::kPushStrength)
            << "the last pass pushes every copy to the right";
        EXPECT_EQ(copy->PuzzleCount(), copy->GetSceneObject().GetComponentsInChildren<PuzzleTile>().size())
            << "the copy rebuilt its tile map";
    }
    EXPECT_FALSE(engine::Physics::AutoSimulation());
}

TEST_F(PackingEngineTest, EarlierCopiesLeaveTheSimulationBeforeTheNextAttempt) {
    auto fragments = Generate(4);
    RepackOnce(fragments);
    auto first = Packed();
    RepackOnce(fragments);
    for (FragmentController* copy : first) {
        EXPECT_FALSE(copy->GetSceneObject().ActiveInHierarchy());
        EXPECT_FALSE(copy->GetComponent<engine::Rigidbody>()->IsSimulated());
    }
    Frames(1);
    EXPECT_EQ(Packing().PackingFragmentsRoot->GetTransform().ChildCount(),
              static_cast<int>(fragments.size()));
}

// The topmost copy stays; each other moves down by a fifth of the way from its top to the heap's top.
TEST_F(PackingEngineTest, TheAreaIsMeasuredBeforeTheCopiesSpreadDown) {
    GeneratorFragment left, right;
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
            (x < 2 ? left : right).AddTile(x * 100 + y);
    auto fragments = Playground().RegenerateAllFragmentsFromDescription({left, right});
    FragmentController* top = fragments[0];
    FragmentController* lower = fragments[1];
    top->GetTransform().SetPosition({0, 10, 0});
    Vector2 topMin, topMax, lowMin, lowMax;
    Bounds({top}, topMin, topMax);
    Bounds({lower}, lowMin, lowMax);
    lower->GetTransform().Translate({0, (topMax.y - 2) - lowMax.y, 0});
    Vector2 min, max;
    Bounds(fragments, min, max);
    float expected = (max.x - min.x) * (max.y - min.y);
    engine::Vector3 topAt = top->GetTransform().Position(), lowerAt = lower->GetTransform().Position();
    EXPECT_FLOAT_EQ(PackingEngine::MeasureAndSpread(fragments), expected);
    EXPECT_EQ(top->GetTransform().Position(), topAt);
    EXPECT_NEAR(lower->GetTransform().Position().y, lowerAt.y - 0.4f, 1e-5f);
    EXPECT_EQ(lower->GetTransform().Position().x, lowerAt.x);
}

// A single tile in the notch of a U whose top is a cell higher would move into the U's floor.
TEST_F(PackingEngineTest, SpreadingNeverMovesACopyIntoAnother) {
    GeneratorFragment u, inside;
    for (int hash : {0, 100, 200, 1, 201, 2, 202})
        u.AddTile(hash);
    inside.AddTile(101);
    auto fragments = Playground().RegenerateAllFragmentsFromDescription({u, inside});
    const engine::Vector3 uAt = fragments[0]->GetTransform().Position();
    const engine::Vector3 insideAt = fragments[1]->GetTransform().Position();
    PackingEngine::MeasureAndSpread(fragments);
    Vector2 tileMin, tileMax;
    Bounds({fragments[1]}, tileMin, tileMax);
    for (PuzzleTile* tile : fragments[0]->GetAllTiles()) {
        const engine::Vector3 low = tile->GetComponent<engine::BoxCollider>()->WorldMin();
        const engine::Vector3 high = tile->GetComponent<engine::BoxCollider>()->WorldMax();
        const bool apart = high.x <= tileMin.x + 1e-4f || low.x >= tileMax.x - 1e-4f ||
                           high.y <= tileMin.y + 1e-4f || low.y >= tileMax.y - 1e-4f;
        EXPECT_TRUE(apart) << "a tile of the U at " << low.x << ", " << low.y;
    }
    EXPECT_EQ(fragments[0]->GetTransform().Position(), uAt);
    EXPECT_EQ(fragments[1]->GetTransform().Position(), insideAt) << "the heap stays as it settled";
}

TEST_F(PackingEngineTest, AnEmptySetRunsEveryAttemptAndLeavesAnEmptyPacking) {
    Playground().RegenerateAllFragmentsFromDescription({});
    std::vector<PackingEngine::Attempt> attempts;
    Packing().AttemptFinished = [&](const PackingEngine::Attempt& a) { attempts.push_back(a); };
    Packing().Repack(Playground().Fragments());
    EXPECT_TRUE(Packing().IsPacking());
    Frames(1);
    EXPECT_FALSE(Packing().IsPacking());
    ASSERT_EQ(attempts.size(), 40u);
    EXPECT_EQ(attempts.back().Number, 40);
    EXPECT_EQ(attempts.back().FieldSize, 21.0f);
    EXPECT_FLOAT_EQ(attempts.front().Area, 40000.0f);
    EXPECT_TRUE(Packing().PackedControllers.empty());
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Info, "Field size"), 0);
}

TEST_F(PackingEngineTest, ASearchWithACompactHeapStopsAtItsFirstAcceptedAttempt) {
    auto fragments = Generate(6);
    std::vector<PackingEngine::Attempt> attempts;
    Packing().AttemptFinished = [&](const PackingEngine::Attempt& a) { attempts.push_back(a); };
    Packing().Repack(Playground().Fragments());
    Frames(1);
    ASSERT_FALSE(attempts.empty());
    for (size_t i = 0; i + 1 < attempts.size(); ++i)
        EXPECT_FALSE(attempts[i].Accepted);
    if (attempts.back().Accepted) {
        EXPECT_LT(attempts.back().Area, attempts.back().FieldSize);
        EXPECT_EQ(m_Log.Count(engine::LogLevel::Info, "Field size: "), 1);
    }
    EXPECT_EQ(Packing().PackedControllers.size(), fragments.size());
}

TEST(PackingPushTest, ThreeCopiesArePushedInTheDirectionsOfEachPass) {
    const float L = -PackingEngine::kPushStrength, R = PackingEngine::kPushStrength;
    const float expected[PackingEngine::kPasses][3] = {{L, R, 0}, {L, R, L}, {R, L, R}, {R, R, R}};
    for (int pass = 0; pass < PackingEngine::kPasses; ++pass)
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(PackingEngine::PushForce(pass, k), expected[pass][k])
                << "pass " << pass << " copy " << k;
}

// A search whose attempts yield scripted areas.
class ScriptedPacking : public PackingEngine {
public:
    mutable std::deque<float> Areas;
    PackingSearch::AttemptSource Attempts() const override {
        return [this](int, const std::vector<int>&) {
            PackingAttempt::Outcome outcome;
            outcome.Area = Areas.front();
            outcome.Fits = true;
            Areas.pop_front();
            return outcome;
        };
    }
};

TEST_F(PackingEngineTest, AnAttemptIsAcceptedOnlyBelowTheFieldSize) {
    struct Case {
        std::vector<float> areas;
        int attempts;
        const char* log;
    };
    const Case cases[] = {
        {{17.5f}, 1, "Field size: 17.5"},
        {std::vector<float>(10, 18.0f), 11, "Field size: 18"},
        {std::vector<float>(40, 21.0f), 40, nullptr},
    };
    for (const Case& c : cases) {
        auto* search = engine::SceneObject::Create("search")->AddComponent<ScriptedPacking>();
        search->Threads = 1; // the script is read in order
        search->Areas.assign(c.areas.begin(), c.areas.end());
        search->Areas.push_back(18.0f); // attempt 11, at field size 19
        search->Areas.resize(41, 21.0f);
        int attempts = 0;
        search->AttemptFinished = [&](const PackingEngine::Attempt&) { ++attempts; };
        m_Log.Clear();
        search->Repack({});
        Frames(1);
        EXPECT_EQ(attempts, c.attempts);
        EXPECT_EQ(m_Log.Count(engine::LogLevel::Info, "Field size"), c.log ? 1 : 0);
        if (c.log) {
            EXPECT_EQ(m_Log.Count(engine::LogLevel::Info, c.log), 1) << c.log;
        }
    }
}

// Where no attempt's heap is kept, the game lays the fragments out on a grid that fits the screen
// and saves it; the authoring tool keeps the last heap and refuses the save. With no attempts at
// all the grid comes at once, also from a search on threads of its own.
TEST_F(PackingEngineTest, WithNoHeapKeptTheGameLaysTheFragmentsOutOnAGrid) {
    struct Case {
        bool layOut;
        int attempts;
        bool accepted;
        PackingEngine::Pacing pacing = PackingEngine::Pacing::WithinFrame;
    };
    const auto background = PackingEngine::Pacing::InBackground;
    for (const Case& c : {Case{true, 3, true}, Case{true, 0, true}, Case{false, 3, false},
                          Case{true, 0, true, background}, Case{true, 3, true, background}}) {
        Generate(8);
        auto* search = engine::SceneObject::Create("search")->AddComponent<ScriptedPacking>();
        search->SearchPacing = c.pacing;
        search->Threads = 1; // the script is read in order
        search->PackingFragmentsRoot = m_Open->PackingFragmentsRoot;
        search->PlayLayout = m_Open->PlayLayout;
        search->LayOutWhenNoHeap = c.layOut;
        search->AttemptsPerField = c.attempts;
        search->Fields = 1;
        search->Areas.assign(static_cast<size_t>(c.attempts), 30.0f);
        std::vector<PackingEngine::SearchEnd> ends;
        search->SearchEnded = [&](const PackingEngine::SearchEnd& end) { ends.push_back(end); };
        m_Log.Clear();
        search->Repack(Playground().Fragments());
        // A search on threads of its own needs their time, which the frames here do not take.
        for (int i = 0; i < 100000 && ends.empty(); ++i) {
            Frames(1);
            if (ends.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_FALSE(ends[0].Cancelled);
        EXPECT_EQ(ends[0].Accepted, c.accepted) << c.attempts;
        EXPECT_EQ(ends[0].Attempts, c.attempts);
        EXPECT_EQ(m_Log.Count(engine::LogLevel::Info, "laid out on a grid"), c.layOut ? 1 : 0);
        std::vector<FragmentController*> packed;
        for (const auto& ref : search->PackedControllers)
            packed.push_back(ref.Get());
        if (c.layOut) {
            ASSERT_EQ(packed.size(), Playground().Fragments().size());
            EXPECT_EQ(search->CurrentPackingProblem(), "");
        }
        search->GetSceneObject().Destroy();
        Frames(1);
    }
}

// Each attempt shuffles the fragments into a new order before it drops their copies; the physics
// alone can make two heaps differ, so the order is what is compared.
TEST_F(PackingEngineTest, TwoAttemptsOfOneSearchDropTheFragmentsInAnotherOrder) {
    auto fragments = Generate(5);
    auto sorted = [](std::string text) {
        std::sort(text.begin(), text.end());
        return text;
    };
    const std::string board = LevelFileSaver::SerializeFragments(fragments);
    RepackOnce(fragments);
    const std::string first = LevelFileSaver::SerializeFragments(Packed());
    RepackOnce(fragments);
    const std::string second = LevelFileSaver::SerializeFragments(Packed());
    EXPECT_NE(first, second);
    EXPECT_NE(first, board);
    EXPECT_EQ(sorted(first), sorted(board)) << "the same fragments";
    EXPECT_EQ(sorted(second), sorted(board));
}

// An attempt is kept only when the game would start the level with every fragment on a phone's
// screen, below the board and apart; when none does, the search says so and a save is refused.
TEST_F(PackingEngineTest, ASearchAcceptsOnlyAHeapThatFitsAPhoneScreen) {
    Generate(8);
    std::vector<PackingEngine::Attempt> attempts;
    Packing().AttemptFinished = [&](const PackingEngine::Attempt& a) { attempts.push_back(a); };
    Packing().Repack(Playground().Fragments());
    Frames(1);
    ASSERT_FALSE(attempts.empty());
    ASSERT_TRUE(attempts.back().Accepted) << "a compact heap that fits, within the attempts";
    EXPECT_TRUE(attempts.back().Fits);
    EXPECT_EQ(Packing().CurrentPackingProblem(), "");
    std::string error;
    EXPECT_TRUE(LevelFileSaver::SerializeCurrentLevel(error)) << error;

    // No screen leaves that much room.
    Packing().PlayLayout.Values.Margin = 3;
    attempts.clear();
    m_Log.Clear();
    Packing().Repack(Playground().Fragments());
    Frames(1);
    ASSERT_EQ(attempts.size(), 40u);
    for (const auto& a : attempts) {
        EXPECT_FALSE(a.Fits);
        EXPECT_FALSE(a.Accepted);
    }
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Info, "Field size"), 0);
    EXPECT_NE(Packing().CurrentPackingProblem(), "");
    EXPECT_FALSE(LevelFileSaver::SerializeCurrentLevel(error));
    EXPECT_NE(error.find("does not fit a phone screen"), std::string::npos) << error;
}

TEST_F(PackingEngineTest, SavedPositionsAreTheCopiesLocalPositions) {
    Generate(8);
    RepackOnce(Playground().Fragments());
    std::string text;
    Packing().SerializeCurrentPacking(text);
    std::string expected;
    for (FragmentController* copy : Packed()) {
        engine::Vector3 p = copy->GetTransform().LocalPosition();
        expected += engine::NumberText::Format(p.x) + "|" + engine::NumberText::Format(p.y) + "\n";
    }
    EXPECT_EQ(text, expected);
    Packing().ClearCurrentPacking();
    EXPECT_TRUE(Packing().PackedControllers.empty());
}

} // namespace

namespace {

// The packing as the level file stores it: the fragments in packing order and their places.
std::string PackingText() {
    std::vector<FragmentController*> packed;
    for (const auto& ref : PackingEngine::ActiveInstance()->PackedControllers)
        packed.push_back(ref.Get());
    std::string text = LevelFileSaver::SerializeFragments(packed);
    PackingEngine::ActiveInstance()->SerializeCurrentPacking(text);
    return text;
}

struct SearchRun {
    std::string Packing;
    std::vector<PackingEngine::Attempt> Attempts;
    int NextDraw = 0;
    int Frames = 0;
    bool operator==(const SearchRun& o) const {
        return Packing == o.Packing && Attempts.size() == o.Attempts.size() && NextDraw == o.NextDraw &&
               (Attempts.empty() || Attempts.back().Number == o.Attempts.back().Number);
    }
};

} // namespace

class PackingPacingTest : public PackingEngineTest {
protected:
    // Packs the fragments of the seed with the pacing, frame after frame until the search ends.
    SearchRun Pack(uint32_t seed, PackingEngine::Pacing pacing, int threads) {
        Generate(seed);
        PackingEngine& packing = Packing();
        packing.SearchPacing = pacing;
        packing.Threads = threads;
        SearchRun run;
        packing.AttemptFinished = [&](const PackingEngine::Attempt& a) { run.Attempts.push_back(a); };
        engine::Random::Seed(seed * 7);
        packing.Repack(Playground().Fragments());
        for (run.Frames = 1;; ++run.Frames) {
            Frames(1);
            if (!packing.IsPacking())
                break;
            // Threads of its own need their time, which the frames here do not take.
            if (pacing == PackingEngine::Pacing::InBackground)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        run.Packing = PackingText();
        run.NextDraw = engine::Random::Range(0, 1 << 30);
        return run;
    }
};

// A search gives the same heap, attempt for attempt, in order on one thread and with attempts side
// by side, also where the first attempts fail; in the frame it starts in, the random draws after
// it are the same too.
TEST_F(PackingPacingTest, AttemptsSideBySideFindTheSameHeapAsInOrder) {
    bool laterAttempt = false;
    for (uint32_t seed : {13u, 21u}) {
        const SearchRun inOrder = Pack(seed, PackingEngine::Pacing::WithinFrame, 1);
        const SearchRun sideBySide = Pack(seed, PackingEngine::Pacing::WithinFrame, 4);
        ASSERT_FALSE(inOrder.Attempts.empty());
        laterAttempt = laterAttempt || inOrder.Attempts.back().Number > 1;
        EXPECT_EQ(inOrder.Packing, sideBySide.Packing) << "seed " << seed;
        EXPECT_TRUE(inOrder == sideBySide) << "seed " << seed;
        EXPECT_EQ(inOrder.Frames, 1);
        EXPECT_EQ(sideBySide.Frames, 1);
    }
    EXPECT_TRUE(laterAttempt) << "a seed whose first attempt fails";
}

// On threads of their own while the frames go on, and a slice of each frame on a clock that
// advances a millisecond at each reading, the search finds what it finds within a frame.
TEST_F(PackingPacingTest, InBackgroundAndInSlicesTheSearchFindsTheSameHeap) {
    double now = 0;
    Packing().SliceClock = [&] { return now += 0.001; };
    Packing().SliceSeconds = 0.4;
    const SearchRun within = Pack(13, PackingEngine::Pacing::WithinFrame, 2);
    const SearchRun background = Pack(13, PackingEngine::Pacing::InBackground, 3);
    const SearchRun slices = Pack(13, PackingEngine::Pacing::FrameSlices, 1);
    EXPECT_EQ(background.Packing, within.Packing);
    EXPECT_EQ(slices.Packing, within.Packing);
    EXPECT_EQ(slices.Attempts.size(), within.Attempts.size());
    // A 9-fragment attempt takes 1 800 steps, a slice about 400.
    EXPECT_GE(slices.Frames, static_cast<int>(within.Attempts.size()) * 4);
}

TEST_F(PackingPacingTest, ACancelledSearchLeavesThePackingAsItWas) {
    const SearchRun first = Pack(13, PackingEngine::Pacing::WithinFrame, 1);
    double now = 0;
    Packing().SliceClock = [&] { return now += 0.001; };
    Packing().SliceSeconds = 0.1;
    Packing().SearchPacing = PackingEngine::Pacing::FrameSlices;
    std::vector<PackingEngine::SearchEnd> ends;
    Packing().SearchEnded = [&](const PackingEngine::SearchEnd& end) { ends.push_back(end); };
    Packing().Repack(Playground().Fragments());
    Frames(3);
    const float progress = Packing().Progress();
    EXPECT_GT(progress, 0.0f);
    EXPECT_LT(progress, 1.0f);
    Frames(1);
    EXPECT_GT(Packing().Progress(), progress);
    Packing().CancelPacking();
    Frames(2);
    EXPECT_FALSE(Packing().IsPacking());
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(ends[0].Cancelled);
    EXPECT_FALSE(ends[0].Accepted);
    EXPECT_EQ(PackingText(), first.Packing);
}
