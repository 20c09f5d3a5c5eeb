/*
 * Asks the playground for a hint and checks which fragment lifts, which cells glow and what is
 * reported to analytics. A recorder, registered as an analytics provider beside its own manager,
 * turns each custom event into one line of text for comparison. The tests cover the choice of
 * fragment, with a tapped one going first and those at home passed over, the course of lift and
 * glow over the frames, and the completed level, which gives no hint.
 */
#include "playground/PlayTest.h"

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/SceneObject.h"
#include "playground/FragmentLift.h"
#include "playground/HintGlow.h"
#include "playground/PlaygroundController.h"
#include "services/AnalyticsManager.h"
#include "services/IAnalyticsProvider.h"
#include "support/FourFragmentLevel.h"

#include <string>
#include <vector>

using engine::Vector3;

namespace {

// Writes down the custom events it gets, with their parameters.
class EventRecorder : public engine::Behaviour<EventRecorder>, public IAnalyticsProvider {
public:
    // Static, so the tests can read it without holding the component; it therefore outlasts each
    // test, and SetUp has to empty it.
    static inline std::vector<std::string> Events;

    void Initialize() override {}
    void ReportAppStarted() override {}
    void ReportLevelStarted(int) override {}
    void ReportLevelEnded(int, int, int, const std::string&) override {}
    void ReportCustomEvent(const std::string& name, const std::vector<std::string>* names,
                           const std::vector<std::string>* values) override {
        // Gives the name followed by each pair, as in "hint_used level=1". If either list is null
        // only the name is kept, and if their lengths differ the surplus is dropped.
        std::string event = name;
        for (size_t i = 0; names && values && i < names->size() && i < values->size(); ++i)
            event += " " + (*names)[i] + "=" + (*values)[i];
        Events.push_back(event);
    }
    void ReportLevelRated(const std::string&, const std::string&, int, int) override {}
    void Deinitialize() override {}
    bool IsReady() const override { return true; }
};

class FragmentHintTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        EventRecorder::Events.clear();
        // The first analytics manager stays; the late loader's own then gives way to it.
        engine::SceneObject* analytics = engine::SceneObject::Create("Analytics");
        // Manager and recorder are in place before StartLevel, so the level runs with them from
        // its start.
        analytics->AddComponent<AnalyticsManager>();
        analytics->AddComponent<EventRecorder>();
        StartLevel(kFourFragments);
    }
    static std::vector<int> Glowing() { return HintGlow::ActiveInstance()->GlowingCells(); }
    static bool Lifting(FragmentController* fragment) {
        // A fragment without the component counts as not lifting.
        const FragmentLift* lift = fragment->GetComponent<FragmentLift>();
        return lift && lift->IsLifting();
    }
    void Tap(Vector3 world) {
        Down(world);
        Up(world);
    }
};

} // namespace

TEST_F(FragmentHintTest, TheHintShowsAFragmentThatIsNotHomeAndReportsItsUse) {
    FragmentController* first = FragmentOf(0);
    const float restY = first->GetTransform().Position().y;
    Playground().ShowHint();
    EXPECT_TRUE(Lifting(first));
    EXPECT_EQ(Glowing(), (std::vector<int>{0, 1, 100, 101}));
    EXPECT_EQ(EventRecorder::Events, (std::vector<std::string>{"hint_used level=1"}));
    float highest = restY;
    // The fragment is back at rest by the end, so the rise shows only if the height is followed
    // frame by frame.
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        highest = std::max(highest, first->GetTransform().Position().y);
    }
    EXPECT_GT(highest, restY + 0.1f) << "the fragment rises";
    EXPECT_FALSE(Lifting(first));
    // Compared exactly: the lift has to restore the resting height itself, as a sum of small steps
    // could leave a rounding error.
    EXPECT_EQ(first->GetTransform().Position().y, restY) << "and settles where it lay";
    EXPECT_FALSE(Glowing().empty()) << "the cells glow for a few seconds";
    Frames(200);
    EXPECT_TRUE(Glowing().empty());

    // A fragment at home is never the hint's.
    DragTileTo(0, CellCentre(0, 0));
    // With fragment 0 at home the hint passes on to the one of 400, whose home is the whole of
    // column 4.
    Playground().ShowHint();
    EXPECT_TRUE(Lifting(FragmentOf(400)));
    EXPECT_EQ(Glowing(), (std::vector<int>{400, 401, 402, 403, 404}));
    EXPECT_EQ(EventRecorder::Events.size(), 2u);
}

TEST_F(FragmentHintTest, TheHintShowsTheSelectedFragment) {
    Tap(Tile(200)->GetTransform().Position());
    ASSERT_EQ(Playground().TapSelectedFragment(), FragmentOf(200));
    // Without the selection the hint would go to the fragment of 0, as in the test above.
    Playground().ShowHint();
    EXPECT_TRUE(Lifting(FragmentOf(200)));
    EXPECT_EQ(Glowing(), (std::vector<int>{200}));
    // Put down mid-lift, it lands on the cell tapped, exactly.
    Frames(10);
    // The lift is still under way after ten frames, so its offset must not end up in the place
    // where the fragment lands.
    Tap(CellCentre(2, 0));
    EXPECT_EQ(Tile(200)->CurrentBoardHash(), 200);
    EXPECT_NEAR(Tile(200)->GetTransform().Position().y, CellCentre(2, 0).y, 1e-4f);
}

TEST_F(FragmentHintTest, AllHomeOrCompleteGivesNoHint) {
    for (int hash : {0, 400, 200, 2})
        DragTileTo(hash, CellCentre(hash / 100, hash % 100));
    ASSERT_TRUE(Playground().LevelIsComplete());
    // Emptied after the level is complete, so that only an event from the hint itself could fail
    // the check.
    EventRecorder::Events.clear();
    Playground().ShowHint();
    EXPECT_TRUE(Glowing().empty());
    EXPECT_TRUE(EventRecorder::Events.empty());
}
