#include "support/GameSceneTest.h"

#include "authoring/GeneratorEngine.h"
#include "authoring/PackingEngine.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "playground/PlaygroundController.h"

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
    EXPECT_EQ(Status().rfind("Field size: ", 0), 0u) << Status();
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

TEST_F(CreationPanelTest, TheGameHidesThePanel) {
    Start(false);
    engine::SceneObject* panel = Find("GenerateButton");
    EXPECT_TRUE(panel == nullptr || !panel->ActiveInHierarchy());
}

} // namespace
