#include "playground/PlayTest.h"

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/UserDirectories.h"
#include "engine/input/Input.h"
#include "levels/LevelLayoutFile.h"
#include "levels/ProgressKeeper.h"
#include "playground/PlaygroundController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using engine::Vector3;

namespace {

// A: the 2 × 2 square at the lower left; C: the single cell (2, 0); D: the rest.
const char* kThreeFragments = "3\n"
                              "0|1|100|101\n"
                              "200\n"
                              "2|3|4|102|103|104|201|202|203|204|300|301|302|303|304|400|401|402|403|404\n"
                              "-3|-8\n1|-8\n4|-8\n";
// The same board cut otherwise.
const char* kTwoFragments =
    "2\n0|1|2|3|4\n"
    "100|101|102|103|104|200|201|202|203|204|300|301|302|303|304|400|401|402|403|404\n"
    "-2|-8\n3|-8\n";
constexpr int A = 0, C = 200, D = 2;

// How one fragment lies: which one (its first cell), where, how large, in which state.
struct Placement {
    int First;
    Vector3 Position;
    float Scale;
    PuzzleStatus Status;
    bool OnBoard;
};

class LevelInProgressTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        KeepStateInTheDataDir();
    }
    // As a run given its own data dir does.
    void KeepStateInTheDataDir() { engine::UserDirectories::Set(m_Data, m_Data); }
    // Back to front.
    std::vector<Placement> Placements() const {
        std::vector<Placement> all;
        for (FragmentController* fragment : Playground().FragmentRenderPriority())
            all.push_back({fragment->GetAllTiles().front()->FinalBoardHash(),
                           fragment->GetTransform().Position(), fragment->GetTransform().LocalScale().x,
                           fragment->PuzzleStatus(), Playground().IsOnBoard(fragment)});
        return all;
    }
    static void ExpectSame(const std::vector<Placement>& actual, const std::vector<Placement>& expected,
                           const std::string& what = "") {
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].First, expected[i].First) << what << " " << i;
            EXPECT_NEAR(actual[i].Position.x, expected[i].Position.x, 1e-4f) << what << " " << i;
            EXPECT_NEAR(actual[i].Position.y, expected[i].Position.y, 1e-4f) << what << " " << i;
            EXPECT_NEAR(actual[i].Scale, expected[i].Scale, 1e-4f) << what << " " << i;
            EXPECT_EQ(actual[i].Status, expected[i].Status) << what << " " << i;
            EXPECT_EQ(actual[i].OnBoard, expected[i].OnBoard) << what << " " << i;
        }
    }
    // The program ends as when its window is closed; the data folder stays. A page that the
    // browser ends before its hide is handled ends without the save.
    void EndProgram(bool saved = true) {
        if (saved)
            engine::Application::RequestSave();
        ASSERT_TRUE(engine::Preferences::Save());
        ResetEngine();
        engine::Preferences::Open(m_Data);
        KeepStateInTheDataDir();
        engine::Input::Reset();
    }
    void StartProgram(const std::string& levelFile) {
        m_Log.Clear();
        StartLevel(levelFile);
    }
    static std::string Kept() {
        std::ifstream in(LevelLayoutFile::Path());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Keep(const std::string& text) { std::ofstream(LevelLayoutFile::Path()) << text; }
    // The world point of a board cell's centre under the playground's zoom and pan.
    Vector3 CellOnScreen(int x, int y) const {
        return CellCentre(x, y) * Playground().Zoom() + Playground().GetTransform().LocalPosition();
    }
};

} // namespace

TEST_F(LevelInProgressTest, ARestartBringsBackThePlacementsAndTheView) {
    StartLevel(kThreeFragments);
    DragTileTo(A, CellCentre(0, 0));
    DragTileTo(C, Vector3(1.2f, -3.6f, 0));
    Playground().OnZoomStart();
    Playground().OnZoom(0.4f);
    Playground().OnPan({0.3f, -0.2f, 0});
    const Vector3 view = Playground().GetTransform().LocalPosition();
    std::vector<Placement> before = Placements();
    // A fragment held as the window closes counts where it was picked up, drawn over the others.
    ASSERT_EQ(before.front().First, D);
    std::rotate(before.begin(), before.begin() + 1, before.end());
    Down(Tile(D)->GetTransform().Position());
    ASSERT_EQ(Playground().ActiveFragment(), FragmentOf(D));

    EndProgram();
    StartProgram(kThreeFragments);
    EXPECT_NEAR(Playground().Zoom(), 1.4f, 1e-4f);
    EXPECT_NEAR(Playground().GetTransform().LocalPosition().x, view.x, 1e-4f);
    EXPECT_NEAR(Playground().GetTransform().LocalPosition().y, view.y, 1e-4f);
    ExpectSame(Placements(), before);
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Warning), 0);
    // Play goes on from there: the two others complete the board.
    DragTileTo(C, CellOnScreen(2, 0));
    DragTileTo(D, CellOnScreen(0, 2));
    EXPECT_TRUE(Playground().LevelIsComplete());
}

// A reload ends the page before its save of the hidden page reaches IndexedDB: each gesture that
// moves the view keeps it as it ends, as a put-down keeps the placements.
TEST_F(LevelInProgressTest, AViewMovedByAnyGestureIsKeptAsTheGestureEnds) {
    const Vector3 empty{0, 4.5f, 0};
    struct Case {
        const char* Name;
        std::function<void()> Gesture;
    };
    const std::vector<Case> cases = {
        {"a pinch",
         [&] {
             Down(empty + Vector3(-1, 0, 0), 1);
             Down(empty + Vector3(1, 0, 0), 2);
             Move(empty + Vector3(2, -0.5f, 0), 2);
             Up(empty + Vector3(2, -0.5f, 0), 2);
             Up(empty + Vector3(-1, 0, 0), 1);
         }},
        {"one finger on empty space, zoomed in",
         [&] {
             Playground().OnZoomStart();
             Playground().OnZoom(1);
             Down(empty);
             Move(empty + Vector3(0.5f, -0.5f, 0));
             Up(empty + Vector3(0.5f, -0.5f, 0));
         }},
        {"the wheel",
         [&] {
             engine::Input::Post(engine::InputEvent::Wheel(3));
             Frames(1);
         }},
        {"the mouse's right button",
         [&] {
             Playground().OnZoomStart();
             Playground().OnZoom(1);
             engine::Input::Post(engine::InputEvent::PanBy({40, -30}));
             Frames(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove(LevelLayoutFile::Path());
        StartLevel(kThreeFragments);
        const float startZoom = Playground().Zoom();
        const Vector3 rest = Playground().GetTransform().LocalPosition();
        c.Gesture();
        Frames(1);
        const float zoom = Playground().Zoom();
        const Vector3 view = Playground().GetTransform().LocalPosition();
        ASSERT_TRUE(zoom != startZoom || view.x != rest.x || view.y != rest.y);

        EndProgram(false);
        StartProgram(kThreeFragments);
        EXPECT_NEAR(Playground().Zoom(), zoom, 1e-4f);
        EXPECT_NEAR(Playground().GetTransform().LocalPosition().x, view.x, 1e-4f);
        EXPECT_NEAR(Playground().GetTransform().LocalPosition().y, view.y, 1e-4f);
        EndProgram();
    }
}

// Zoomed in, the fragments beside the board lie past the screen's edge; started again, they lie
// where they were, not pulled into a view that zooming out would leave them scattered from.
TEST_F(LevelInProgressTest, FragmentsPastTheEdgeOfAZoomedViewComeBackWhereTheyWere) {
    StartLevel(kThreeFragments);
    DragTileTo(A, CellCentre(0, 0));
    Playground().OnZoomStart();
    Playground().OnZoom(3 - Playground().Zoom());
    Playground().OnPan({-4, 6, 0});
    const std::vector<Placement> before = Placements();
    engine::Camera& camera = *Playground().MainCamera;
    ASSERT_LT(camera.WorldToScreenPoint(Tile(C)->GetTransform().Position()).y, 0)
        << "C lies below the screen";

    EndProgram();
    StartProgram(kThreeFragments);
    ExpectSame(Placements(), before);
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(LevelInProgressTest, AWonLevelOrAResetStartsAfresh) {
    for (bool reset : {false, true}) {
        StartLevel(kThreeFragments);
        const std::vector<Placement> start = Placements();
        DragTileTo(A, CellCentre(0, 0));
        ASSERT_TRUE(std::filesystem::exists(LevelLayoutFile::Path()));
        if (reset) {
            ProgressKeeper::RequiredInstance().ResetProgress();
            Frames(2);
        } else {
            DragTileTo(C, CellCentre(2, 0));
            DragTileTo(D, CellCentre(0, 2));
            ASSERT_TRUE(Playground().LevelIsComplete());
            EXPECT_FALSE(std::filesystem::exists(LevelLayoutFile::Path()));
        }
        // The level number moves as ever: on after a win, back to 1 after a reset.
        EXPECT_EQ(engine::Preferences::GetInt("LevelNum"), reset ? 1 : 2);
        EndProgram();
        StartProgram(kThreeFragments);
        ExpectSame(Placements(), start, reset ? "reset" : "won");
        EndProgram();
    }
}

TEST_F(LevelInProgressTest, AKeptLayoutThatDoesNotFitIsDroppedWithAWarning) {
    StartLevel(kThreeFragments);
    const std::vector<Placement> start = Placements();
    DragTileTo(A, CellCentre(0, 0));
    const std::string good = Kept();
    auto changed = [&good](const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json layout = nlohmann::json::parse(good);
        change(layout);
        return layout.dump();
    };
    std::string huge = good;
    huge.replace(huge.find("\"Zoom\":"), 7, "\"Zoom\": 1e400, \"Was\":");
    struct Case {
        const char* Name;
        std::string Text;
        const char* LevelFile;
        const char* Warning;
    };
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2), kThreeFragments, "is dropped: line"},
        {"not JSON", "\x01\x02garbage", kThreeFragments, "is dropped: line"},
        {"a number beyond a double", huge, kThreeFragments, "is dropped"},
        {"no list of fragments", changed([](auto& j) { j.erase("Fragments"); }), kThreeFragments,
         "field \"Fragments\""},
        {"a fragment without a place", changed([](auto& j) { j["Fragments"][1]["Position"] = "here"; }),
         kThreeFragments, "field \"Fragments[1].Position\""},
        {"the level's file cut otherwise", good, kTwoFragments, "does not fit levels/level_01.txt"},
        {"a zoom past its range", changed([](auto& j) { j["Zoom"] = 40; }), kThreeFragments, "\"Zoom\""},
        {"cells of no fragment", changed([](auto& j) { j["Fragments"][0]["Tiles"][1] = 7; }), kThreeFragments,
         "no fragment of the level"},
        {"kept for another level file", changed([](auto& j) { j["LevelFile"] = "levels/other.txt"; }),
         kThreeFragments, "kept for levels/other.txt"},
    };
    for (const Case& c : cases) {
        EndProgram();
        Keep(c.Text);
        StartProgram(c.LevelFile);
        EXPECT_EQ(m_Log.Count(engine::LogLevel::Warning, c.Warning), 1) << c.Name;
        EXPECT_FALSE(std::filesystem::exists(LevelLayoutFile::Path())) << c.Name;
        if (std::string(c.LevelFile) == kThreeFragments)
            ExpectSame(Placements(), start, c.Name);
        for (FragmentController* fragment : Playground().Fragments())
            EXPECT_EQ(fragment->PuzzleStatus(), PuzzleStatus::LayingOutsideBoard) << c.Name;
    }
}

// Two fragments cannot share a cell: the layout is refused whole, the first fragment too.
TEST_F(LevelInProgressTest, AKeptLayoutWithOverlappingFragmentsIsDropped) {
    StartLevel(kThreeFragments);
    const std::vector<Placement> start = Placements();
    EndProgram();
    Keep("{\"Level\": 1, \"LevelFile\": \"levels/level_01.txt\", \"Zoom\": 1, \"Pan\": [0, 0], "
         "\"Fragments\": ["
         "{\"Tiles\": [0, 1, 100, 101], \"Position\": [-1.5, -1.5], \"OnBoard\": true},"
         "{\"Tiles\": [200], \"Position\": [-2, -2], \"OnBoard\": true},"
         "{\"Tiles\": [2, 3, 4, 102, 103, 104, 201, 202, 203, 204, 300, 301, 302, 303, 304, 400, 401, 402, "
         "403, 404], \"Position\": [1, -8], \"OnBoard\": false}]}");
    StartProgram(kThreeFragments);
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Warning, "Fragments[1]"), 1);
    ExpectSame(Placements(), start);
    EXPECT_FALSE(Playground().IsOnBoard(FragmentOf(A)));
}

// Another level's layout is no fault: it waits, untouched, until this level's first put-down.
TEST_F(LevelInProgressTest, AnotherLevelsLayoutIsLeftAlone) {
    StartLevel(kThreeFragments);
    const std::vector<Placement> start = Placements();
    DragTileTo(A, CellCentre(0, 0));
    nlohmann::json other = nlohmann::json::parse(Kept());
    other["Level"] = 2;
    EndProgram();
    Keep(other.dump());
    StartProgram(kThreeFragments);
    ExpectSame(Placements(), start);
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(nlohmann::json::parse(Kept()), other);
}

// Closed untouched, a level keeps nothing: started again on another screen, it is laid out for that
// screen.
TEST_F(LevelInProgressTest, AnUntouchedLevelKeepsNothing) {
    StartLevel(kThreeFragments);
    EndProgram();
    EXPECT_FALSE(std::filesystem::exists(LevelLayoutFile::Path()));
}
