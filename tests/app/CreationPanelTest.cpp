/*
 * Drives the level creation panel in the main scene by posting pointer and key events at the
 * places its elements occupy, then checks status texts, fragments, packed copies and files. The
 * fixture's helpers find elements by name, turn canvas rectangles into pixels and run the frames
 * in which input is handled. Each test starts the scene first, after writing the asset files it
 * needs there. Random cuts are seeded where a test builds on them, and CreationState turns board,
 * selection and packing into one text so that undo and redo can be compared step by step.
 */
#include "support/GameSceneTest.h"

#include "app/StateDump.h"
#include "authoring/GeneratorEngine.h"
#include "authoring/PackingEngine.h"
#include "core/FragmentController.h"
#include "core/GameTile.h"
#include "core/PuzzleTile.h"
#include "engine/Camera.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "levels/ProgressKeeper.h"
#include "playground/PlaygroundController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// The creation panel of the real main scene, used through the pointer as an author would.
class CreationPanelTest : public GameSceneTest {
protected:
    // The mode goes into the main scene's assets before the scene starts, so it must be chosen
    // here and not switched afterwards.
    void Start(bool creationMode) {
        m_GameAssets.MainScene.CreationMode = creationMode;
        StartMainScene();
    }
    // Searches the canvases in their order and gives the first match, or null. Activity is not
    // looked at here, so a hidden element can be found too; Shown makes that distinction.
    static engine::SceneObject* Find(const std::string& name) {
        for (engine::Canvas* canvas : engine::Canvas::AllCanvases())
            if (engine::SceneObject* found = FindBelow(canvas->GetSceneObject(), name))
                return found;
        return nullptr;
    }
    // Depth first, a parent before its children, so with duplicate names the one met first in that
    // walk wins.
    static engine::SceneObject* FindBelow(engine::SceneObject& object, const std::string& name) {
        if (object.Name() == name)
            return &object;
        for (int i = 0; i < object.GetTransform().ChildCount(); ++i)
            if (engine::SceneObject* found = FindBelow(object.GetTransform().GetChild(i).Owner(), name))
                return found;
        return nullptr;
    }
    // A press and release of the first finger on the element's centre, a frame each.
    void Tap(const std::string& name) {
        // A failed assertion leaves only this helper; the calling test goes on after it.
        engine::SceneObject* object = Find(name);
        ASSERT_NE(object, nullptr) << name;
        const engine::Canvas& canvas = *engine::Canvas::AllCanvases().back();
        // Canvas coordinates have their origin in the middle of the canvas, so the point is scaled
        // to pixels and moved by half the canvas size. With a scale of 2 on 800x600 pixels, a
        // centre of (10, -20) becomes (20, -40) + (400, 300) = (420, 260). The scale is that of
        // the last canvas in the list, whichever canvas holds the element.
        engine::Vector2 centre = object->GetComponent<engine::RectTransform>()->CanvasRect().Center();
        engine::Vector2 screen = centre * canvas.ScaleFactor() + canvas.PixelSize() / 2;
        engine::Input::Post(engine::InputEvent::Down(1, screen));
        Frames(1);
        engine::Input::Post(engine::InputEvent::Up(1, screen));
        Frames(2);
    }
    // An element's rectangle on screen in pixels, [x0, y0, x1, y1] from the top-left corner.
    static std::vector<float> ScreenRectOf(const std::string& name) {
        const engine::Canvas& canvas = *engine::Canvas::AllCanvases().back();
        const engine::Rect rect = Find(name)->GetComponent<engine::RectTransform>()->CanvasRect();
        const engine::Vector2 low = rect.Min() * canvas.ScaleFactor() + canvas.PixelSize() / 2;
        const engine::Vector2 high = rect.Max() * canvas.ScaleFactor() + canvas.PixelSize() / 2;
        const float height = canvas.PixelSize().y;
        // Pixel heights count up from the bottom, so the upper edge gives the smaller y. On a
        // height of 600, low.y 100 and high.y 150 become y0 = 450 and y1 = 500.
        return {low.x, height - high.y, high.x, height - low.y};
    }
    // The element must exist: neither this nor Field checks the result of Find.
    static std::string Status() { return Find("Status")->GetComponent<engine::Text>()->GetText(); }
    static engine::InputField& Field(const std::string& name) {
        return *Find(name)->GetComponent<engine::InputField>();
    }
    // Looked up on each call and not kept, since Play leads to another state of the scene. It must
    // not be null, which the Play test asserts before using it again.
    static PlaygroundController& P() { return *PlaygroundController::ActiveInstance(); }
    // An element that does not exist counts as not shown, and so does one under an inactive
    // parent.
    static bool Shown(const std::string& name) {
        engine::SceneObject* object = Find(name);
        return object && object->ActiveInHierarchy();
    }
    // Read as binary so that line ends compare byte for byte. A file that cannot be opened gives
    // an empty string.
    std::string Read(const std::string& name) const {
        std::ifstream in(m_Assets / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Edits through the field's own methods, without pointer or key events, so no tap on the field
    // is needed first. The field passes through each shorter text and the empty one before the new
    // text arrives.
    void Retype(const std::string& field, const std::string& text) {
        engine::InputField& f = Field(field);
        while (!f.GetText().empty())
            f.DeleteBackward();
        f.Insert(text);
    }
    // Generate and Pack with a fixed seed: a level ready to save.
    void MakeLevel() {
        // Seeding right before Generate makes the cut repeatable, whatever random numbers were
        // drawn earlier.
        engine::Random::Seed(31);
        Tap("GenerateButton");
        Tap("PackButton");
    }
    // The whole board as one fragment, starting at (x, y).
    static std::string OneFragmentLevel(const char* start) {
        // Three lines: the count 1, the 25 cells joined by "|", and the start. A cell is x * 100 +
        // y, so (2, 3) is 203; the list runs from 0 to 404.
        std::string cells;
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y)
                cells += (cells.empty() ? "" : "|") + std::to_string(x * 100 + y);
        return "1\n" + cells + "\n" + start + "\n";
    }
};

TEST_F(CreationPanelTest, AnAuthorGeneratesPacksAndSavesWithTheButtons) {
    Start(true);
    EXPECT_EQ(Field("FilenameField").GetText(), "levels/level_01.txt") << "the current level's file";
    engine::Random::Seed(31);
    Tap("GenerateButton");
    EXPECT_GT(P().FragmentsCount(), 1);
    EXPECT_EQ(P().FragmentsCount() > 9, false);
    Tap("PackButton");
    EXPECT_EQ(PackingEngine::ActiveInstance()->PackedControllers.size(),
              static_cast<size_t>(P().FragmentsCount()));
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". The attempt number after the prefix is left open.
    EXPECT_EQ(Status().rfind("Packed at attempt ", 0), 0u) << Status();
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Info, "Field size: "), 1) << "the log keeps its line";
    // Under a new name Save writes at once; over an existing file it would ask for confirmation
    // first.
    Tap("NewNameButton");
    EXPECT_EQ(Field("FilenameField").GetText(), "levels/level_04.txt");
    Tap("SaveButton");
    EXPECT_TRUE(std::filesystem::exists(m_Assets / "levels/level_04.txt"));
    EXPECT_EQ(Status().rfind("Level saved: ", 0), 0u) << Status();
    Tap("DeselectButton");
    EXPECT_EQ(P().CreatorSelectedFragment(), nullptr);
}

TEST_F(CreationPanelTest, TypingInTheGeneratorFieldsSetsItsParameters) {
    Start(true);
    struct Case {
        const char* field;
        const char* typed;
        // A pointer to member lets one loop check a different parameter for each field.
        int GeneratorEngine::*value;
        int expected;
    };
    const Case cases[] = {
        {"MaxTilesField", "6", &GeneratorEngine::MaxTiles, 6},
        {"MaxSizeField", "7", &GeneratorEngine::MaxSize, 7},
        // "40" less one character is "4"; "x" is no number and keeps it.
        {"SmallestPercentField", "x", &GeneratorEngine::PercentageForSmallestMerge, 4},
    };
    for (const Case& c : cases) {
        engine::InputField& field = Field(c.field);
        // Two deletions clear a text of up to two characters. For the percentage, "40" becomes
        // "4", which is taken over, then the empty text and "x" are not numbers, so 4 remains.
        field.DeleteBackward();
        field.DeleteBackward();
        field.Insert(c.typed);
        EXPECT_EQ(GeneratorEngine::ActiveInstance()->*c.value, c.expected) << c.field;
    }
    engine::Random::Seed(8);
    Tap("GenerateButton");
    // The typed 6 is an upper bound for the cut, so fewer fragments are fine.
    EXPECT_LE(P().FragmentsCount(), 6);
}

TEST_F(CreationPanelTest, APressOnThePanelDoesNotReachTheBoard) {
    Start(true);
    Tap("DeselectButton");
    // The button makes no fragment itself, so one found here would come from a press that went on
    // to a tile.
    EXPECT_EQ(P().FragmentsCount(), 0) << "no tile was clicked through the button";
}

TEST_F(CreationPanelTest, ASaveOverAnExistingFileAsksFirst) {
    // A marker text at the path the filename field starts with: as long as it reads back
    // unchanged, nothing has been written there.
    WriteAsset("levels/level_01.txt", "0\n");
    Start(true);
    MakeLevel();
    Tap("SaveButton");
    EXPECT_EQ(Read("levels/level_01.txt"), "0\n") << "nothing replaced before the author says so";
    EXPECT_TRUE(Shown("ReplaceConfirmation"));
    Tap("CancelButton");
    EXPECT_FALSE(Shown("ReplaceConfirmation"));
    EXPECT_EQ(Read("levels/level_01.txt"), "0\n");
    // Cancel drops the request, so Save has to be pressed again before Replace can be.
    Tap("SaveButton");
    Tap("ReplaceButton");
    EXPECT_NE(Read("levels/level_01.txt"), "0\n");
    EXPECT_EQ(Status().rfind("Level saved: ", 0), 0u) << Status();
    EXPECT_FALSE(Shown("ReplaceConfirmation"));
}

TEST_F(CreationPanelTest, TheOptionsPanelStopsThePanel) {
    Start(true);
    Tap("OptionsButton");
    // Tap posts the press at the button's place even when something covers it, which is what makes
    // this check possible.
    Tap("GenerateButton");
    EXPECT_EQ(P().FragmentsCount(), 0) << "Generate pressed behind the options";
    Tap("DoneButton");
    Tap("GenerateButton");
    EXPECT_GT(P().FragmentsCount(), 0);
}

TEST_F(CreationPanelTest, ARefusedValueShowsAndAnEmptyCutKeepsTheWork) {
    Start(true);
    MakeLevel();
    const int fragments = P().FragmentsCount();
    // The colour of accepted text, kept to tell the mark on a refused value and to see it taken
    // away again.
    const engine::Color typed = Field("MaxSizeField").TextComponent->GetColor();
    Retype("MaxSizeField", "ab-9");
    EXPECT_EQ(GeneratorEngine::ActiveInstance()->MaxSize, 5);
    EXPECT_NE(Field("MaxSizeField").TextComponent->GetColor(), typed) << "the refused text is marked";
    // The colour changes while typing, but the status is read after a frame has run.
    Frames(1);
    EXPECT_NE(Status().find("\"ab-9\""), std::string::npos) << Status();
    EXPECT_NE(Status().find("Largest: Generate uses 5"), std::string::npos) << Status();
    // One tile at most allows no merge at all: the cut must stay.
    Retype("MaxSizeField", "1");
    EXPECT_EQ(Field("MaxSizeField").TextComponent->GetColor(), typed);
    Tap("GenerateButton");
    // Compared with the count before the failed Generate: the old cut is replaced only when there
    // is a new one.
    EXPECT_EQ(P().FragmentsCount(), fragments);
    EXPECT_EQ(PackingEngine::ActiveInstance()->PackedControllers.size(), static_cast<size_t>(fragments))
        << "the packing stays too";
    EXPECT_EQ(Status().rfind("No fragments", 0), 0u) << Status();
}

TEST_F(CreationPanelTest, LoadTakesTheLevelsPicture) {
    WriteAsset("levels/level_02.txt", OneFragmentLevel("0|-5"));
    // The width of 64 is the mark by which this picture is told from the one of level 1.
    WritePicture("levels/level_02.jpg", 64, 64);
    Start(true);
    // A generated cut of several fragments is on the board first, so the count of 1 after Load
    // shows that it was replaced.
    MakeLevel();
    Frames(1);
    Retype("FilenameField", "levels/level_02.txt");
    Tap("LoadButton");
    EXPECT_EQ(P().FragmentsCount(), 1);
    ASSERT_NE(P().CurrentPicture, nullptr);
    EXPECT_EQ(P().CurrentPicture->Width(), 64) << "level 2's picture, not level 1's";
    EXPECT_EQ(Status(), "Level loaded: levels/level_02.txt with its picture levels/level_02.jpg");
}

TEST_F(CreationPanelTest, AnAuthorAddsTheLevelToTheGameAndPlaysIt) {
    // Three listed levels make the added one number 4, which the file names, the list size and the
    // current level below all rely on.
    WriteAsset("settings/levels.json",
               R"({"TexturePathPrefix": "levels/", "DataPathPrefix": "levels/", "Levels": [
        {"TextureFilename": "level_01.jpg", "DataFilename": "level_01.txt"},
        {"TextureFilename": "level_02.jpg", "DataFilename": "level_02.txt"},
        {"TextureFilename": "level_03.jpg", "DataFilename": "level_03.txt"}]})");
    Start(true);
    Tap("NewNameButton");
    // The new name is in the filename field but not in the level list, so Play must refuse and
    // stay in creation mode.
    Tap("PlayButton");
    EXPECT_TRUE(P().CreationMode) << "a level that is not in the game cannot be played";
    EXPECT_EQ(Status().rfind("Not in the game", 0), 0u) << Status();
    MakeLevel();
    const int fragments = P().FragmentsCount();
    // One press writes the picture, the level file and the list entry; no separate Save comes
    // before it.
    Tap("AddToGameButton");
    EXPECT_TRUE(std::filesystem::exists(m_Assets / "levels/level_04.jpg")) << Status();
    EXPECT_TRUE(std::filesystem::exists(m_Assets / "levels/level_04.txt"));
    EXPECT_EQ(LevelListSettings::Load(m_Assets / "settings/levels.json").Levels.size(), 4u);
    EXPECT_EQ(Field("FilenameField").GetText(), "levels/level_04.txt");
    Tap("PlayButton");
    Frames(3);
    // P() dereferences the instance, so it has to be there again after the change to play.
    ASSERT_NE(PlaygroundController::ActiveInstance(), nullptr);
    EXPECT_FALSE(P().CreationMode);
    EXPECT_EQ(ProgressKeeper::Instance()->CurrentLevel(), 4);
    // The fragment count of the played level must equal that of the cut made in the panel.
    EXPECT_EQ(P().FragmentsCount(), fragments);
}

TEST_F(CreationPanelTest, ALevelWithAHoleSaysSo) {
    Start(true);
    engine::Random::Seed(31);
    Tap("GenerateButton");
    // Select a fragment of several tiles and take one of its tiles away.
    FragmentController* fragment = nullptr;
    // Takes the last fragment with more than one tile, so that it still has a tile after losing
    // one.
    for (FragmentController* f : P().Fragments())
        if (f->PuzzleCount() > 1)
            fragment = f;
    ASSERT_NE(fragment, nullptr);
    PuzzleTile* tile = fragment->GetAllTiles().front();
    // The first click selects the tile's fragment, the second takes the tile out of it. That
    // leaves exactly one board cell uncovered, the "1 free cell" in the status.
    P().OnTileClicked(tile);
    P().OnTileClicked(tile);
    Tap("PackButton");
    EXPECT_NE(Status().find("the level has a hole of 1 free cell"), std::string::npos) << Status();
    Tap("NewNameButton");
    Tap("SaveButton");
    // A hole does not prevent the save; the status only mentions it.
    EXPECT_EQ(Status().rfind("Level saved: ", 0), 0u) << Status();
    EXPECT_NE(Status().find("with a hole of 1 free cell"), std::string::npos) << Status();
}

// The cells are sorted, so two fragments over the same cells give the same text whatever the order
// of their tiles: 101 and 2 become "2 101 ".
std::string CellsOf(const FragmentController& fragment) {
    std::vector<int> cells;
    for (const PuzzleTile* tile : fragment.GetAllTiles())
        cells.push_back(tile->FinalBoardHash());
    std::sort(cells.begin(), cells.end());
    std::string text;
    for (int cell : cells)
        text += std::to_string(cell) + " ";
    return text;
}

// Each fragment's cells in order and the selection, the sides of each board tile that draw a
// fragment's edge, then the packed copies' cells and places when they are a packing of these
// fragments (one that can be saved).
std::string CreationState() {
    PlaygroundController& p = *PlaygroundController::ActiveInstance();
    std::string state;
    for (const PuzzleTile* tile : p.BoardTiles()) {
        const engine::Vector4 open = tile->GetGameTile()->Borders;
        // Four digits for each tile, in the order x, y, z, w: borders of (1, 0, 0, 1) give "1001".
        for (float side : {open.x, open.y, open.z, open.w})
            state += side > 0.5f ? "1" : "0";
        state += " ";
    }
    state += "| ";
    std::vector<std::string> fragments, copies;
    for (const FragmentController* fragment : p.Fragments()) {
        // Written unsorted on purpose: a restored state must also bring back the order of
        // fragments and of their tiles. The sorted texts from CellsOf serve only the comparison
        // with the copies.
        for (const PuzzleTile* tile : fragment->GetAllTiles())
            state += std::to_string(tile->FinalBoardHash()) + " ";
        state += fragment == p.CreatorSelectedFragment() ? "* | " : "| ";
        fragments.push_back(CellsOf(*fragment));
    }
    std::string packing;
    // References that no longer lead to a copy are skipped, so an outdated packing falls short in
    // the comparison below.
    for (const auto& ref : PackingEngine::ActiveInstance()->PackedControllers)
        if (const FragmentController* copy = ref.Get()) {
            copies.push_back(CellsOf(*copy));
            const engine::Vector3 at = copy->GetTransform().LocalPosition();
            packing += copies.back() + "@" + std::to_string(at.x) + "," + std::to_string(at.y) + " | ";
        }
    // Both lists are sorted because the copies may stand in another order than the fragments they
    // were made from.
    std::sort(fragments.begin(), fragments.end());
    std::sort(copies.begin(), copies.end());
    // On a free board both lists are empty and therefore equal; the check for copies makes that
    // "none" and not an empty packing.
    return state + "packed: " + (copies == fragments && !copies.empty() ? packing : "none");
}

TEST_F(CreationPanelTest, UndoAndRedoGoBackOverGenerateEditsAndPack) {
    Start(true);
    // The entry at index i is the state after i recorded steps, starting with the free board at 0.
    std::vector<std::string> states{CreationState()};
    engine::Random::Seed(31);
    Tap("GenerateButton");
    states.push_back(CreationState());
    Tap("PackButton");
    states.push_back(CreationState());
    // Edits: a tile taken from a selected fragment, given back, and so on; then another cut and pack.
    FragmentController* fragment = nullptr;
    for (FragmentController* f : P().Fragments())
        if (f->PuzzleCount() > 2)
            fragment = f;
    ASSERT_NE(fragment, nullptr);
    PuzzleTile* tile = fragment->GetAllTiles().back();
    P().OnTileClicked(tile); // selects: no step of its own, the step before the first edit
    // Selecting adds the "*" to the text but no step to the history, so the last entry is
    // rewritten and not followed by a new one.
    states.back() = CreationState();
    // The clicks take the tile out and give it back in turn, and each is a step of its own. More
    // than two tiles are required above, so the fragment keeps at least two.
    for (int i = 0; i < 4; ++i) {
        P().OnTileClicked(tile);
        states.push_back(CreationState());
    }
    Tap("GenerateButton");
    states.push_back(CreationState());
    Tap("PackButton");
    states.push_back(CreationState());
    Tap("GenerateButton");
    states.push_back(CreationState());
    Tap("PackButton");
    states.push_back(CreationState());
    // The start, Generate, Pack, four edits and two more rounds of Generate and Pack: 1 + 2 + 4 +
    // 4 = 11 states, with 10 steps between them.
    ASSERT_EQ(states.size(), 11u);
    EXPECT_EQ(P().CreatorHistory().UndoCount(), 10u);
    // Ten steps back, by the button and by Ctrl+Z.
    for (int back = 1; back <= 10; ++back) {
        if (back % 2)
            Tap("UndoButton");
        else {
            engine::Input::Post(
                engine::InputEvent::KeyPress(engine::KeyCode::Z, engine::KeyModifiers::Control));
            Frames(1);
        }
        // With 11 states, one step back is index 9 and ten steps back is index 0.
        EXPECT_EQ(CreationState(), states[states.size() - 1 - back]) << back << " steps back";
    }
    EXPECT_EQ(P().FragmentsCount(), 0) << "back to the free board";
    // One press beyond the first step must change nothing and say so.
    Tap("UndoButton");
    EXPECT_EQ(Status(), "Nothing to undo");
    for (int again = 1; again <= 10; ++again) {
        if (again % 2)
            Tap("RedoButton");
        else {
            engine::Input::Post(engine::InputEvent::KeyPress(
                engine::KeyCode::Z, engine::KeyModifiers::Control | engine::KeyModifiers::Shift));
            Frames(1);
        }
        // After ten undos the board is at index 0, so the number of redone steps is the index
        // itself.
        EXPECT_EQ(CreationState(), states[static_cast<size_t>(again)]) << again << " steps redone";
    }
    // The restored packing is the one a save writes.
    Tap("NewNameButton");
    Tap("SaveButton");
    EXPECT_EQ(Status().rfind("Level saved: ", 0), 0u) << Status();
    // A new change drops the steps undone.
    Tap("UndoButton");
    Tap("GenerateButton");
    Tap("RedoButton");
    EXPECT_EQ(Status(), "Nothing to redo");
}

TEST_F(CreationPanelTest, CtrlZLeavesTheBoardAloneWhileAFieldOrTheOptionsTakeTheKeys) {
    Start(true);
    engine::Random::Seed(31);
    Tap("GenerateButton");
    const std::string generated = CreationState();
    const auto ctrlZ = [] {
        engine::Input::Post(engine::InputEvent::KeyPress(engine::KeyCode::Z, engine::KeyModifiers::Control));
        Frames(1);
    };
    Tap("FilenameField");
    // Without focus in the field the next check would not test what it is meant to.
    ASSERT_TRUE(Field("FilenameField").IsFocused());
    ctrlZ();
    EXPECT_EQ(CreationState(), generated) << "the field has the keys";
    // Focus is given up first, so that the options alone hold back the shortcut in the next check.
    Field("FilenameField").DeactivateInputField();
    Tap("OptionsButton");
    ctrlZ();
    EXPECT_EQ(CreationState(), generated) << "behind the options";
    Tap("DoneButton");
    ctrlZ();
    // The same shortcut now works, and a single undo reaches the free board, so the two before it
    // took no step.
    EXPECT_EQ(P().FragmentsCount(), 0) << "undone";
}

TEST_F(CreationPanelTest, TheViewShowsTheBoardAndTheWholeHeapBetweenTheRows) {
    Start(true);
    MakeLevel();
    Frames(2);
    const nlohmann::json state = nlohmann::json::parse(StateDump::ToJson());
    const float width = static_cast<float>(engine::Screen::Width());
    // Index 3 is the lower edge of the status line and index 1 the upper edge of the Undo button,
    // both measured from the top: the view must fit between them.
    const float top = ScreenRectOf("Status")[3], bottom = ScreenRectOf("UndoButton")[1];
    ASSERT_LT(top, bottom);
    const engine::Camera& camera = *P().MainCamera;
    const engine::Vector3 boardLow = camera.WorldToScreenPoint(P().BoardMinWorldCoords);
    const engine::Vector3 boardHigh = camera.WorldToScreenPoint(P().BoardMaxWorldCoords);
    const float height = static_cast<float>(camera.PixelHeight());
    // The board comes first, turned to top-left coordinates like the dumped screenRect values; the
    // packed copies follow from index 1.
    std::vector<std::vector<float>> rects{
        {boardLow.x, height - boardHigh.y, boardHigh.x, height - boardLow.y}};
    ASSERT_EQ(state["packedCopies"].size(), static_cast<size_t>(P().FragmentsCount()));
    for (const auto& copy : state["packedCopies"])
        rects.push_back(copy["screenRect"].get<std::vector<float>>());
    for (const auto& r : rects) {
        EXPECT_GE(r[0], 0) << r[0];
        EXPECT_LE(r[2], width) << r[2];
        EXPECT_GE(r[1], top) << "below the status line: " << r[1];
        EXPECT_LE(r[3], bottom) << "above the buttons: " << r[3];
    }
    // Looks at the first packed copy, with one pixel of tolerance for rounding.
    EXPECT_LT(rects[0][3], rects[1][1] + 1) << "the heap lies under the board";
    // The wheel zooms the whole view, never the board alone.
    const float fitted = camera.OrthographicSize;
    engine::Input::Post(engine::InputEvent::Wheel(3));
    Frames(2);
    EXPECT_LT(camera.OrthographicSize, fitted);
    // The zoom changes the camera's orthographic size and leaves the board's scale at 1, so board
    // and heap stay in proportion.
    EXPECT_EQ(P().GetTransform().LocalScale().x, 1.0f);
    // Turning back by 10 after 3 forward goes well past the starting point, so the fitted size is
    // shown to be the limit.
    engine::Input::Post(engine::InputEvent::Wheel(-10));
    Frames(2);
    EXPECT_FLOAT_EQ(camera.OrthographicSize, fitted) << "never smaller than the whole";
}

TEST_F(CreationPanelTest, TheGameHidesThePanel) {
    Start(false);
    engine::SceneObject* panel = Find("GenerateButton");
    // Either form will do: the panel may be absent from the scene or present but inactive.
    EXPECT_TRUE(panel == nullptr || !panel->ActiveInHierarchy());
}

} // namespace
