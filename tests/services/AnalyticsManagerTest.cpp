/*
 * Checks how the analytics manager times levels and passes reports on to the providers that sit on
 * its own scene object. Recording providers turn each call into a line of text, so a test compares
 * plain lists of strings and sees order, arguments and absent calls at once. The manager starts on
 * the first frame, which initializes the providers; tests that need it running call StartManager
 * before they report. Time passes just through the frame lengths a test hands to Frames. The last
 * test drives the logging provider directly, without a manager.
 */
#include "support/EngineTest.h"

#include "engine/LogCapture.h"
#include "engine/SceneObject.h"
#include "services/AnalyticsManager.h"
#include "services/DebugAnalyticsMicrosystem.h"

#include <stdexcept>

using engine::LogLevel;
using engine::SceneObject;

namespace {

// Writes down every call it gets; can be not ready, or fail each report.
class RecordingProvider : public engine::Behaviour<RecordingProvider>, public IAnalyticsProvider {
public:
    std::vector<std::string> Calls;
    bool Ready = true;
    // Set, it makes reports throw before anything is written, so a failed report leaves no entry.
    // Initialize is still recorded, as it bypasses Record.
    bool Fails = false;
    // Where the calls are written down too, for a provider whose object is gone by the time the
    // test looks.
    std::vector<std::string>* Journal = nullptr;

    void Initialize() override { Write("Initialize"); }
    void ReportAppStarted() override { Record("AppStarted"); }
    void ReportLevelStarted(int levelNum) override { Record("LevelStarted " + std::to_string(levelNum)); }
    void ReportLevelEnded(int level, int points, int time, const std::string& id) override {
        Record("LevelEnded " + std::to_string(level) + " " + std::to_string(points) + " " +
               std::to_string(time) + " " + id);
    }
    void ReportCustomEvent(const std::string& name, const std::vector<std::string>* names,
                           const std::vector<std::string>* values) override {
        // A count is added for each list that is given, so a null list and an empty one read
        // differently: nothing against " 0".
        Record("Custom " + name + (names ? " " + std::to_string(names->size()) : "") +
               (values ? " " + std::to_string(values->size()) : ""));
    }
    void ReportLevelRated(const std::string& player, const std::string& id, int evaluation,
                          int time) override {
        Record("Rated " + player + " " + id + " " + std::to_string(evaluation) + " " + std::to_string(time));
    }
    void Deinitialize() override {}
    bool IsReady() const override { return Ready; }

private:
    void Record(const std::string& call) {
        if (Fails)
            throw std::runtime_error("provider down");
        Write(call);
    }
    void Write(const std::string& call) {
        Calls.push_back(call);
        // The journal belongs to the test and must outlive the provider.
        if (Journal)
            Journal->push_back(call);
    }
};

class AnalyticsManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneObject* object = SceneObject::Create("Analytics");
        m_Manager = object->AddComponent<AnalyticsManager>();
        // The order of adding matters: the warnings number the providers, and m_First is expected
        // as provider 0 and m_Second as provider 1.
        m_First = object->AddComponent<RecordingProvider>();
        m_Second = object->AddComponent<RecordingProvider>();
    }
    // The first frame starts the manager.
    void StartManager() { Frames(1, 0); }
    // Needs at least one recorded call, the one made at the start. After a test clears Calls there
    // is no Initialize to skip, so such tests compare Calls directly.
    std::vector<std::string> Reports(const RecordingProvider& provider) const {
        return {provider.Calls.begin() + 1, provider.Calls.end()}; // without Initialize
    }

    engine::LogCapture m_Log;
    // These point to components of the scene object, so the fixture does not delete them.
    AnalyticsManager* m_Manager = nullptr;
    RecordingProvider* m_First = nullptr;
    RecordingProvider* m_Second = nullptr;
};

} // namespace

TEST_F(AnalyticsManagerTest, LevelTimeCountsFramesUnderHalfASecondAndRoundsHalfUp) {
    struct Case {
        const char* Name;
        std::vector<float> Frames;
        int Reported;
    };
    // In the first case just the 0.25 s frame counts, which rounds to 0. The third adds 50 * 0.25
    // = 12.5, a tie that rounding to even would turn into 12. The fourth adds 12.25 + 0.24 =
    // 12.49.
    const Case cases[] = {
        {"a 0.5 s frame is not counted", {0.5f, 0.5f, 0.25f}, 0},
        {"0.49 s is", {0.49f, 0.49f}, 1},
        {"12.5 s rounds up", std::vector<float>(50, 0.25f), 13},
        {"12.49 s rounds down",
         [] {
             std::vector<float> frames(49, 0.25f);
             frames.push_back(0.24f);
             return frames;
         }(),
         12},
    };
    StartManager();
    int level = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        m_First->Calls.clear();
        // A new level number for each case makes the time start from zero; repeating a number
        // would carry on with an ended level.
        m_Manager->OnGameplayStarted(++level);
        for (float frame : c.Frames)
            Frames(1, frame);
        m_Manager->OnGameplayEnded(true, level, "levels/x.txt");
        ASSERT_FALSE(m_First->Calls.empty());
        // Entry 0 is the start report. The last case is level 5, whose milestone event comes after
        // the end report, so index 1 holds there too.
        EXPECT_EQ(m_First->Calls[1], "LevelEnded " + std::to_string(level) + " 1000000 " +
                                         std::to_string(c.Reported) + " levels/x.txt");
    }
}

TEST_F(AnalyticsManagerTest, SameLevelKeepsItsTimeAnotherStartsAtZeroAndAnEndedLevelStaysStopped) {
    StartManager();
    m_Manager->OnGameplayStarted(4);
    Frames(10, 0.25f);
    m_Manager->OnGameplayStarted(4); // the level reloaded
    Frames(2, 0.25f);
    // The reload keeps the time: 10 * 0.25 + 2 * 0.25 = 3.
    EXPECT_FLOAT_EQ(m_Manager->ElapsedTileForLevel(), 3.0f);
    // A lost level reports 0 points, where a won one reports 1000000.
    m_Manager->OnGameplayEnded(false, 4, "l4");
    Frames(4, 0.25f);
    // Starting the ended level again is still reported to the providers, but its clock stays at 3.
    m_Manager->OnGameplayStarted(4);
    Frames(4, 0.25f);
    EXPECT_FLOAT_EQ(m_Manager->ElapsedTileForLevel(), 3.0f) << "an ended level is not timed again";
    m_Manager->OnGameplayStarted(5);
    EXPECT_FLOAT_EQ(m_Manager->ElapsedTileForLevel(), 0.0f);
    // Level 5 is being timed by now, so this end of level 4 must leave no line in the list below.
    m_Manager->OnGameplayEnded(true, 4, "l4"); // not the level being timed
    EXPECT_EQ(Reports(*m_First),
              (std::vector<std::string>{"LevelStarted 4", "LevelStarted 4", "LevelEnded 4 0 3 l4",
                                        "LevelStarted 4", "LevelStarted 5"}));
}

TEST_F(AnalyticsManagerTest, MilestonesFollowTheLevelEndOfTheSameProvider) {
    StartManager();
    // Levels 35 and 110 would slip through if the rule were a multiple of 5 or 10 instead of a
    // fixed set of levels.
    const std::pair<int, const char*> cases[] = {{1, "pz_level1"},   {5, "pz_level5"},     {10, "pz_level10"},
                                                 {30, "pz_level30"}, {100, "pz_level100"}, {2, nullptr},
                                                 {35, nullptr},      {110, nullptr},       {0, nullptr}};
    for (auto [level, milestone] : cases) {
        SCOPED_TRACE(level);
        m_First->Calls.clear();
        m_Second->Calls.clear();
        // Calling the report directly bypasses the level clock, so the time of 7 arrives
        // unchanged.
        m_Manager->ReportGameplayEnded(level, 1000000, 7, "id");
        std::vector<std::string> expected = {"LevelEnded " + std::to_string(level) + " 1000000 7 id"};
        if (milestone)
            expected.push_back(std::string("Custom ") + milestone);
        EXPECT_EQ(m_First->Calls, expected);
        EXPECT_EQ(m_Second->Calls, expected);
    }
}

TEST_F(AnalyticsManagerTest, AFailingProviderIsNamedAndTheOthersStillReport) {
    StartManager();
    m_First->Fails = true;
    m_Manager->ReportLevelStarted(3);
    m_Manager->ReportLevelRated("Ann", "l3", 1, 20);
    m_Manager->ReportGameplayEnded(10, 0, 5, "l10");
    EXPECT_EQ(Reports(*m_Second), (std::vector<std::string>{"LevelStarted 3", "Rated Ann l3 1 20",
                                                            "LevelEnded 10 0 5 l10", "Custom pz_level10"}));
    // The exception must be caught for each provider separately, or the second one would miss the
    // report. The rating is logged under the name EvaluateLevel.
    EXPECT_EQ(m_Log.Count(LogLevel::Warning, "Could not report LevelStarted for provider 0"), 1);
    EXPECT_EQ(m_Log.Count(LogLevel::Warning, "Could not report EvaluateLevel for provider 0"), 1);
    EXPECT_EQ(m_Log.Count(LogLevel::Warning, "Could not report LevelEnded for provider 0"), 1);
    EXPECT_EQ(m_Log.Count(LogLevel::Warning, "provider 1"), 0);

    m_First->Fails = false;
    m_First->Ready = false;
    m_Manager->ReportCustomEvent("skipped");
    // The one entry is Initialize: the failed reports wrote nothing, and the skipped one never
    // arrived.
    EXPECT_EQ(m_First->Calls.size(), 1u) << "a provider that is not ready gets nothing";
    EXPECT_EQ(m_Second->Calls.back(), "Custom skipped");
}

TEST_F(AnalyticsManagerTest, BeforeTheFirstFrameOnlyTheAppStartWaits) {
    // Neither this resume nor the level reports may show up later. After the start, the list holds
    // a single AppStarted, although both a resume and an app start came before.
    m_Manager->OnApplicationPause(false); // a resume before the start
    m_Manager->ReportLevelStarted(1);
    m_Manager->ReportGameplayEnded(1, 1000000, 3, "l1");
    m_Manager->ReportAppStarted();
    EXPECT_TRUE(m_First->Calls.empty());
    StartManager();
    EXPECT_EQ(m_First->Calls, (std::vector<std::string>{"Initialize", "AppStarted"}));
    // The platform's pause and resume reach the manager; a pause alone reports nothing.
    engine::Application::SetPaused(true);
    EXPECT_EQ(Reports(*m_First), (std::vector<std::string>{"AppStarted"}));
    // A resume after the start counts as another app start, so a second entry appears.
    engine::Application::SetPaused(false);
    EXPECT_EQ(Reports(*m_First), (std::vector<std::string>{"AppStarted", "AppStarted"}));
}

TEST_F(AnalyticsManagerTest, ASecondManagerRemovesItself) {
    SceneObject* second = SceneObject::Create("Analytics 2");
    second->AddComponent<AnalyticsManager>();
    // The reference turns false once its object is destroyed, which lets the test check for
    // removal without touching a dead pointer.
    engine::Ref<SceneObject> secondRef(second);
    Frames(1);
    EXPECT_EQ(AnalyticsManager::Instance(), m_Manager);
    EXPECT_FALSE(secondRef);
}

TEST_F(AnalyticsManagerTest, ASecondManagerStartsNoneOfItsProviders) {
    StartManager();
    SceneObject* second = SceneObject::Create("Analytics 2");
    second->AddComponent<AnalyticsManager>();
    std::vector<std::string> secondCalls;
    // The provider goes away together with the second object, so its calls are read from a list
    // owned by the test. The journal is attached before the frame that could start it.
    second->AddComponent<RecordingProvider>()->Journal = &secondCalls;
    engine::Ref<SceneObject> secondRef(second);
    Frames(1);
    // The first manager must still work after the second one has gone, and its report must reach
    // its own provider once.
    m_Manager->ReportAppStarted();
    EXPECT_FALSE(secondRef);
    EXPECT_TRUE(secondCalls.empty());
    EXPECT_EQ(m_First->Calls, (std::vector<std::string>{"Initialize", "AppStarted"}));
}

TEST(DebugAnalyticsMicrosystemTest, LogsOneLinePerCall) {
    engine::LogCapture log;
    DebugAnalyticsMicrosystem provider;
    EXPECT_FALSE(provider.IsReady());
    provider.Initialize();
    EXPECT_TRUE(provider.IsReady());
    // The parameter count is logged just when both lists are given, have equal sizes and are not
    // empty. Of the four custom events below, "pair" alone meets this and gets ":2 parameters".
    const std::vector<std::string> two = {"a", "b"}, three = {"1", "2", "3"}, none;
    provider.ReportAppStarted();
    provider.ReportLevelStarted(7);
    provider.ReportLevelEnded(7, 1000000, 12, "levels/l7.txt");
    provider.ReportCustomEvent("pair", &two, &two);
    provider.ReportCustomEvent("mismatch", &two, &three);
    provider.ReportCustomEvent("empty", &none, &none);
    provider.ReportCustomEvent("bare", nullptr, nullptr);
    provider.ReportLevelRated("Ann", "levels/l7.txt", -1, 12);
    provider.Deinitialize();
    std::vector<std::string> lines;
    // The whole list is compared, so an extra line fails the test as much as a missing one.
    for (const auto& line : log.Lines())
        lines.push_back(line.Text);
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            "Analytics: Initialize()", "Analytics: ReportAppStarted()", "Analytics: ReportLevelStarted(7)",
            "Analytics: ReportLevelEnded(1000000)", "Analytics: ReportCustomEvent(pair:2 parameters)",
            "Analytics: ReportCustomEvent(mismatch)", "Analytics: ReportCustomEvent(empty)",
            "Analytics: ReportCustomEvent(bare)",
            "Analytics: ReportLevelRated(Ann,levels/l7.txt:-1, time = 12)", "Analytics: Deinitialize()"}));
    // Deinitialize logs its line but does not make the provider unready again.
    EXPECT_TRUE(provider.IsReady());
}
