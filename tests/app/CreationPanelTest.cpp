#include "support/GameSceneTest.h"

#include "authoring/GeneratorEngine.h"
#include "authoring/PackingEngine.h"
#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "levels/ProgressKeeper.h"
#include "playground/PlaygroundController.h"

#include <fstream>
#include <sstream>

namespace {

// The creation panel of the real main scene, used through the pointer as an author would.
class CreationPanelTest : public GameSceneTest {
protected:
    void Start(bool creationMode) {
        m_GameAssets.MainScene.CreationMode = creationMode;
        StartMainScene();
    }
    static engine::SceneObject* Find(const std::string& name) {
        for (engine::Canvas* canvas : engine::Canvas::AllCanvases())
            if (engine::SceneObject* found = FindBelow(canvas->GetSceneObject(), name))
                return found;
        return nullptr;
    }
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
        engine::SceneObject* object = Find(name);
        ASSERT_NE(object, nullptr) << name;
        const engine::Canvas& canvas = *engine::Canvas::AllCanvases().back();
        engine::Vector2 centre = object->GetComponent<engine::RectTransform>()->CanvasRect().Center();
        engine::Vector2 screen = centre * canvas.ScaleFactor() + canvas.PixelSize() / 2;
        engine::Input::Post(engine::InputEvent::Down(1, screen));
        Frames(1);
        engine::Input::Post(engine::InputEvent::Up(1, screen));
        Frames(2);
    }
    static std::string Status() { return Find("Status")->GetComponent<engine::Text>()->GetText(); }
    static engine::InputField& Field(const std::string& name) {
        return *Find(name)->GetComponent<engine::InputField>();
    }
    static PlaygroundController& P() { return *PlaygroundController::ActiveInstance(); }
    static bool Shown(const std::string& name) {
        engine::SceneObject* object = Find(name);
        return object && object->ActiveInHierarchy();
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(m_Assets / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Retype(const std::string& field, const std::string& text) {
        engine::InputField& f = Field(field);
        while (!f.GetText().empty())
            f.DeleteBackward();
        f.Insert(text);
    }
    // Generate and Pack with a fixed seed: a level ready to save.
    void MakeLevel() {
        engine::Random::Seed(31);
        Tap("GenerateButton");
        Tap("PackButton");
    }
    // The whole board as one fragment, starting at (x, y).
    static std::string OneFragmentLevel(const char* start) {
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
    EXPECT_EQ(Status().rfind("Packed at attempt ", 0), 0u) << Status();
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Info, "Field size: "), 1) << "the log keeps its line";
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
        field.DeleteBackward();
        field.DeleteBackward();
        field.Insert(c.typed);
        EXPECT_EQ(GeneratorEngine::ActiveInstance()->*c.value, c.expected) << c.field;
    }
    engine::Random::Seed(8);
    Tap("GenerateButton");
    EXPECT_LE(P().FragmentsCount(), 6);
}

TEST_F(CreationPanelTest, APressOnThePanelDoesNotReachTheBoard) {
    Start(true);
    Tap("DeselectButton");
    EXPECT_EQ(P().FragmentsCount(), 0) << "no tile was clicked through the button";
}

TEST_F(CreationPanelTest, ASaveOverAnExistingFileAsksFirst) {
    WriteAsset("levels/level_01.txt", "0\n");
    Start(true);
    MakeLevel();
    Tap("SaveButton");
    EXPECT_EQ(Read("levels/level_01.txt"), "0\n") << "nothing replaced before the author says so";
    EXPECT_TRUE(Shown("ReplaceConfirmation"));
    Tap("CancelButton");
    EXPECT_FALSE(Shown("ReplaceConfirmation"));
    EXPECT_EQ(Read("levels/level_01.txt"), "0\n");
    Tap("SaveButton");
    Tap("ReplaceButton");
    EXPECT_NE(Read("levels/level_01.txt"), "0\n");
    EXPECT_EQ(Status().rfind("Level saved: ", 0), 0u) << Status();
    EXPECT_FALSE(Shown("ReplaceConfirmation"));
}

TEST_F(CreationPanelTest, TheOptionsPanelStopsThePanel) {
    Start(true);
    Tap("OptionsButton");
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
    const engine::Color typed = Field("MaxSizeField").TextComponent->GetColor();
    Retype("MaxSizeField", "ab-9");
    EXPECT_EQ(GeneratorEngine::ActiveInstance()->MaxSize, 5);
    EXPECT_NE(Field("MaxSizeField").TextComponent->GetColor(), typed) << "the refused text is marked";
    Frames(1);
    EXPECT_NE(Status().find("\"ab-9\""), std::string::npos) << Status();
    EXPECT_NE(Status().find("Largest: Generate uses 5"), std::string::npos) << Status();
    // One tile at most allows no merge at all: the cut must stay.
    Retype("MaxSizeField", "1");
    EXPECT_EQ(Field("MaxSizeField").TextComponent->GetColor(), typed);
    Tap("GenerateButton");
    EXPECT_EQ(P().FragmentsCount(), fragments);
    EXPECT_EQ(PackingEngine::ActiveInstance()->PackedControllers.size(), static_cast<size_t>(fragments))
        << "the packing stays too";
    EXPECT_EQ(Status().rfind("No fragments", 0), 0u) << Status();
}

TEST_F(CreationPanelTest, LoadTakesTheLevelsPicture) {
    WriteAsset("levels/level_02.txt", OneFragmentLevel("0|-5"));
    WritePicture("levels/level_02.jpg", 64, 64);
    Start(true);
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
    WriteAsset("settings/levels.json",
               R"({"TexturePathPrefix": "levels/", "DataPathPrefix": "levels/", "Levels": [
        {"TextureFilename": "level_01.jpg", "DataFilename": "level_01.txt"},
        {"TextureFilename": "level_02.jpg", "DataFilename": "level_02.txt"},
        {"TextureFilename": "level_03.jpg", "DataFilename": "level_03.txt"}]})");
    Start(true);
    Tap("NewNameButton");
    Tap("PlayButton");
    EXPECT_TRUE(P().CreationMode) << "a level that is not in the game cannot be played";
    EXPECT_EQ(Status().rfind("Not in the game", 0), 0u) << Status();
    MakeLevel();
    const int fragments = P().FragmentsCount();
    Tap("AddToGameButton");
    EXPECT_TRUE(std::filesystem::exists(m_Assets / "levels/level_04.jpg")) << Status();
    EXPECT_TRUE(std::filesystem::exists(m_Assets / "levels/level_04.txt"));
    EXPECT_EQ(LevelListSettings::Load(m_Assets / "settings/levels.json").Levels.size(), 4u);
    EXPECT_EQ(Field("FilenameField").GetText(), "levels/level_04.txt");
    Tap("PlayButton");
    Frames(3);
    ASSERT_NE(PlaygroundController::ActiveInstance(), nullptr);
    EXPECT_FALSE(P().CreationMode);
    EXPECT_EQ(ProgressKeeper::Instance()->CurrentLevel(), 4);
    EXPECT_EQ(P().FragmentsCount(), fragments);
}

TEST_F(CreationPanelTest, ALevelWithAHoleSaysSo) {
    Start(true);
    engine::Random::Seed(31);
    Tap("GenerateButton");
    // Select a fragment of several tiles and take one of its tiles away.
    FragmentController* fragment = nullptr;
    for (FragmentController* f : P().Fragments())
        if (f->PuzzleCount() > 1)
            fragment = f;
    ASSERT_NE(fragment, nullptr);
    PuzzleTile* tile = fragment->GetAllTiles().front();
    P().OnTileClicked(tile);
    P().OnTileClicked(tile);
    Tap("PackButton");
    EXPECT_NE(Status().find("the level has a hole of 1 free cell"), std::string::npos) << Status();
    Tap("NewNameButton");
    Tap("SaveButton");
    EXPECT_EQ(Status().rfind("Level saved: ", 0), 0u) << Status();
    EXPECT_NE(Status().find("with a hole of 1 free cell"), std::string::npos) << Status();
}

TEST_F(CreationPanelTest, TheGameHidesThePanel) {
    Start(false);
    engine::SceneObject* panel = Find("GenerateButton");
    EXPECT_TRUE(panel == nullptr || !panel->ActiveInHierarchy());
}

} // namespace
