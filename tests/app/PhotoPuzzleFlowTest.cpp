/*
 * Plays through the puzzles a player makes from photos: picking and framing one, cutting it,
 * saving it, playing it again, deleting it and cancelling. The tests start the main scene and act
 * on it by taps at real screen positions, by direct calls to the controllers, or by delivering a
 * photo to the picker. They then compare the controllers, the progress keeper and the files in the
 * test's data folder, which must all agree. Most effects need frames to pass before they can be
 * seen.
 */
#include "support/FourFragmentLevel.h"
#include "support/GameSceneTest.h"

#include "app/MainScenePhotoUI.h"
#include "app/StateDump.h"
#include "engine/BoundedFile.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/UserDirectories.h"
#include "engine/input/Input.h"
#include "engine/platform/PhotoPicker.h"
#include "engine/render/JpegCodec.h"
#include "engine/render/PhotoDecoder.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "levels/MyPuzzles.h"
#include "levels/ProgressKeeper.h"
#include "playground/PlaygroundController.h"
#include "shell/MyPuzzlesController.h"
#include "shell/NewPuzzleController.h"
#include "shell/PhotoPuzzleMaker.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

namespace fs = std::filesystem;

namespace {

class PhotoPuzzleFlowTest : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        // Puzzles are written below this folder, so the tests can look for their files there and
        // never touch a player's own.
        engine::UserDirectories::Set(m_Data, m_Data);
        // Three levels with the same four fragments give the campaign something valid to load
        // around the stored level 2.
        for (int i = 1; i <= 3; ++i)
            WriteAsset("levels/level_0" + std::to_string(i) + ".txt", kFourFragments);
        engine::Preferences::SetInt("LevelNum", 2);
    }

    // Searches depth first, parent before children, and returns the first match. An inactive
    // object ends the search of its whole branch, so an element inside a closed panel counts as
    // not there and gives null.
    static engine::SceneObject* FindShown(engine::SceneObject& object, const std::string& name) {
        if (!object.ActiveInHierarchy())
            return nullptr;
        if (object.Name() == name)
            return &object;
        for (int i = 0; i < object.GetTransform().ChildCount(); ++i)
            if (engine::SceneObject* found = FindShown(object.GetTransform().GetChild(i).Owner(), name))
                return found;
        return nullptr;
    }

    // A finger's tap on the middle of the shown element of that name.
    void Press(const std::string& name) {
        for (engine::Canvas* canvas : engine::Canvas::AllCanvases())
            if (engine::SceneObject* found = FindShown(canvas->GetSceneObject(), name)) {
                // Canvas coordinates have their origin in the middle of the screen, while input is
                // posted in pixels from a corner. With a scale of 0.5 and 540x960 pixels, a centre
                // at (100, 200) becomes (50, 100) and then, with half the size added, (320, 580).
                const engine::Vector2 centre =
                    found->GetComponent<engine::RectTransform>()->CanvasRect().Center();
                const engine::Vector2 screen = centre * canvas->ScaleFactor() + canvas->PixelSize() / 2;
                // Down and up get a frame each and share the pointer number 1, so that they are
                // seen as one finger's press and release.
                engine::Input::Post(engine::InputEvent::Down(1, screen));
                Frames(1);
                engine::Input::Post(engine::InputEvent::Up(1, screen));
                Frames(1);
                // Leaves at the first match; going on could press a namesake on another canvas and
                // would end in the failure below.
                return;
            }
        // Not fatal: the test goes on after a name that is not found, so later failures may only
        // follow from this one.
        ADD_FAILURE() << "nothing shown is named " << name;
    }

    // The text of the shown label of that name.
    static std::string ShownText(const std::string& name) {
        // A match without a text component is passed over and the next canvas is tried.
        for (engine::Canvas* canvas : engine::Canvas::AllCanvases())
            if (engine::SceneObject* found = FindShown(canvas->GetSceneObject(), name))
                if (auto* text = found->GetComponent<engine::Text>())
                    return text->GetText();
        ADD_FAILURE() << "no label shown is named " << name;
        return "";
    }

    static std::string AddPuzzle() {
        engine::Texture2D picture(64, 64);
        std::string error;
        auto id = MyPuzzles::Add(kFourFragments, engine::JpegCodec::Encode(picture, 80), error);
        EXPECT_TRUE(id) << error;
        // On a failure the test goes on with an empty id, so look at the reported error first.
        return id.value_or("");
    }

    // Red rises with x from 0 at the left edge towards 1 at the right, which lets a test tell from
    // a saved picture which part of the photo was cut out. The picture is encoded and decoded
    // again, so its colours are only nearly exact.
    static engine::Photo Photo(int width, int height) {
        engine::Texture2D picture(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.SetPixel(x, y, {static_cast<float>(x) / static_cast<float>(width), 0.3f, 0.6f, 1});
        return engine::PhotoDecoder::Decode(engine::JpegCodec::Encode(picture, 90), "holiday.jpg");
    }

    static ProgressKeeper& Keeper() { return ProgressKeeper::RequiredInstance(); }
};

TEST_F(PhotoPuzzleFlowTest, MyPuzzlesPlaysOneAgainAndDeletesOne) {
    const std::string first = AddPuzzle(), second = AddPuzzle();
    StartMainScene(2);
    Press(MainScenePhotoUI::kMyPuzzlesButton);
    MyPuzzlesController& list = MyPuzzlesController::RequiredActiveInstance();
    ASSERT_TRUE(list.IsShown());
    ASSERT_EQ(list.Entries().size(), 2u);

    list.ToggleDeleting();
    // While deleting is on, a tap removes the puzzle instead of playing it. The list is in the
    // order of adding, so index 0 is the first puzzle here and the second one after the removal.
    list.OnTap(0);
    EXPECT_FALSE(fs::exists(m_Data / "puzzles" / (first + ".txt")));
    ASSERT_EQ(list.Entries().size(), 1u);
    // One deletion ends the deleting mode; otherwise the next tap would remove the remaining
    // puzzle as well.
    EXPECT_FALSE(list.IsDeleting());

    list.OnTap(0);
    Frames(3);
    EXPECT_EQ(Keeper().OwnPuzzle(), second);
    EXPECT_EQ(Keeper().CurrentLevelFile(), "my-puzzles/" + second + ".txt");
    EXPECT_EQ(ShownText("LevelCaption"), "MY PUZZLE");
    EXPECT_EQ(ShownText("LevelLabel"), "2");
    EXPECT_EQ(PlaygroundController::RequiredActiveInstance().FragmentsCount(), 4);
    EXPECT_FALSE(PlaygroundController::RequiredActiveInstance().LevelLoadFailed());
    // Playing it leaves the campaign's level where it was.
    Keeper().OnLevelComplete();
    EXPECT_EQ(engine::Preferences::GetInt("LevelNum", 0), 2);
}

// A player who pressed "Delete" sees how to stop; with the last puzzle gone there is nothing to delete.
TEST_F(PhotoPuzzleFlowTest, DeleteReadsCancelWhileATapDeletesAndGoesWithTheLastPuzzle) {
    const std::string id = AddPuzzle();
    StartMainScene(2);
    Press(MainScenePhotoUI::kMyPuzzlesButton);
    MyPuzzlesController& list = MyPuzzlesController::RequiredActiveInstance();
    ASSERT_TRUE(list.DeleteButton->ActiveInHierarchy());
    EXPECT_EQ(list.DeleteCaption->GetText(), "Delete");
    Press("DeleteButton");
    EXPECT_EQ(list.DeleteCaption->GetText(), "Cancel");
    Press("DeleteButton");
    EXPECT_FALSE(list.IsDeleting());
    EXPECT_EQ(list.DeleteCaption->GetText(), "Delete");
    // The second press had switched deleting off again, so without this third one the tap on the
    // thumbnail would not delete.
    Press("DeleteButton");
    Press("Thumbnail0");
    EXPECT_FALSE(fs::exists(m_Data / "puzzles" / (id + ".txt")));
    EXPECT_FALSE(list.DeleteButton->ActiveInHierarchy());
    EXPECT_TRUE(list.EmptyText->GetSceneObject().ActiveInHierarchy());
}

TEST_F(PhotoPuzzleFlowTest, AnOpenOptionsPanelStopsThePhotoButtonsBehindIt) {
    StartMainScene(2);
    Press("OptionsButton");
    // Press asks only whether the button is active, not whether something covers it, so the tap
    // really lands on the button's place and the open panel has to stop it.
    Press(MainScenePhotoUI::kNewPuzzleButton);
    EXPECT_FALSE(NewPuzzleController::RequiredActiveInstance().MessagePanel->ActiveSelf());
    Press(MainScenePhotoUI::kMyPuzzlesButton);
    EXPECT_FALSE(MyPuzzlesController::RequiredActiveInstance().IsShown());
}

// Neither pressed nor reached by the keyboard through any panel that covers them; each panel is
// closed again before the next.
TEST_F(PhotoPuzzleFlowTest, NoOpenPanelLetsThePhotoButtonsBePressed) {
    struct Case {
        const char* Panel;
        std::vector<std::string> Open, Close;
    };
    const Case cases[] = {
        {"gallery", {"OptionsButton", "GalleryButton"}, {"GalleryDoneButton"}},
        {"my puzzles", {MainScenePhotoUI::kMyPuzzlesButton}, {"CloseButton"}},
        {"photo message", {MainScenePhotoUI::kNewPuzzleButton}, {"OkButton"}},
    };
    StartMainScene(2);
    NewPuzzleController& flow = NewPuzzleController::RequiredActiveInstance();
    MyPuzzlesController& list = MyPuzzlesController::RequiredActiveInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Panel);
        for (const std::string& name : c.Open)
            Press(name);
        // The open panel may itself be the message or the list, so what is asked below is that the
        // presses change neither, not that both are hidden.
        const bool message = flow.MessagePanel->ActiveSelf(), listed = list.IsShown();
        // Covers the keyboard's way to the buttons, which taps alone would not show.
        for (const engine::EventSystem::ControlOnScreen& control : engine::EventSystem::ReachableControls()) {
            EXPECT_NE(control.Control->GetSceneObject().Name(), MainScenePhotoUI::kNewPuzzleButton);
            EXPECT_NE(control.Control->GetSceneObject().Name(), MainScenePhotoUI::kMyPuzzlesButton);
        }
        Press(MainScenePhotoUI::kNewPuzzleButton);
        Press(MainScenePhotoUI::kMyPuzzlesButton);
        EXPECT_EQ(flow.MessagePanel->ActiveSelf(), message);
        EXPECT_EQ(list.IsShown(), listed);
        // Without closing, the panel would still cover the buttons that the next case has to press
        // first.
        for (const std::string& name : c.Close)
            Press(name);
    }
}

// The page's test taps buttons where the state finds them: the ones a press reaches, on screen from
// the top left.
TEST_F(PhotoPuzzleFlowTest, TheStateListsTheControlsAPressReaches) {
    StartMainScene(2);
    // Parses a fresh state on each call, since opening a panel changes the list. A control that is
    // not listed gives an empty vector, which the tests use to mean that it cannot be reached.
    const auto rectOf = [](const std::string& name) {
        const nlohmann::json state = nlohmann::json::parse(StateDump::ToJson());
        for (const nlohmann::json& control : state.at("controls"))
            if (control.at("name") == name)
                return control.at("screenRect").get<std::vector<float>>();
        return std::vector<float>{};
    };
    const std::vector<float> button = rectOf(MainScenePhotoUI::kNewPuzzleButton);
    ASSERT_EQ(button.size(), 4u);
    const float width = static_cast<float>(engine::Screen::Width());
    EXPECT_GT(button[0], width / 2) << "top right";
    EXPECT_LT(button[1], 0.1f * static_cast<float>(engine::Screen::Height()));
    // The button is 132 units wide on a canvas of 1080, so a 540 pixel screen gives 66 pixels.
    // Entries 0 and 2 are the left and right edges.
    EXPECT_NEAR(button[2] - button[0], 132 * width / 1080, 1);
    Press("OptionsButton");
    EXPECT_TRUE(rectOf(MainScenePhotoUI::kNewPuzzleButton).empty());
    EXPECT_EQ(rectOf("DoneButton").size(), 4u);
}

TEST_F(PhotoPuzzleFlowTest, APhotoIsFramedMadeSavedAndPlayed) {
    // The same cut every run.
    engine::Random::Seed(3);
    StartMainScene(2);
    Press(MainScenePhotoUI::kNewPuzzleButton);
    // The window has no picker of its own: the player is told to drop a photo.
    NewPuzzleController& flow = NewPuzzleController::RequiredActiveInstance();
    EXPECT_TRUE(flow.MessagePanel->ActiveSelf());
    // Hands over a decoded photo directly, so that no picker or dropped file is needed.
    engine::PhotoPicker::Deliver(Photo(600, 400));
    ASSERT_TRUE(flow.IsFraming());
    EXPECT_FALSE(flow.MessagePanel->ActiveSelf());
    // The frame starts as the largest square in the photo, centred: 400 on a side in 600x400,
    // which leaves (600 - 400) / 2 = 100 to its left.
    EXPECT_FLOAT_EQ(flow.Frame().Side(), 400);
    EXPECT_FLOAT_EQ(flow.Frame().Left(), 100);
    // Far more than the 100 there is room for: the frame must stop at the left edge instead of
    // going to -400.
    flow.Frame().MoveBy(-500, 0);
    flow.ChooseDifficulty(0);
    Press(MainScenePhotoUI::kMakePuzzleButton);
    // The search may run beside the frames: frames go on until it has ended (the bound only stops
    // a hang), each giving its threads the processor for a moment.
    for (int i = 0; i < 100000 && !Keeper().IsPlayingOwnPuzzle(); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The loop also ends at its bound, so this tells a finished puzzle from a search that ran out
    // of frames.
    ASSERT_TRUE(Keeper().IsPlayingOwnPuzzle()) << "made no puzzle";
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Info, "cutting again"), 0) << "the first cut is laid out";
    Frames(2);
    const auto entries = MyPuzzles::List(5, 5);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Keeper().OwnPuzzle(), entries[0].Id);
    EXPECT_GE(entries[0].Fragments, 4);
    EXPECT_EQ(PlaygroundController::RequiredActiveInstance().FragmentsCount(), entries[0].Fragments);
    EXPECT_TRUE(Keeper().CurrentLevelTextureLoaded());
    // The frame was moved to the left edge: the saved picture starts with the photo's left colours.
    engine::Texture2D saved(1, 1);
    // Loading gives the texture the size of the saved picture, whatever it was created with.
    auto bytes = engine::BoundedFile::ReadBytes(entries[0].PictureFile, engine::BoundedFile::kPictureLimit);
    ASSERT_TRUE(bytes && saved.LoadImage(*bytes));
    EXPECT_EQ(saved.Width(), MyPuzzles::kPictureSize);
    EXPECT_LT(saved.GetPixel(0, 0).r, 0.05f);
    // The frame covers columns 0 to 400 of 600, so red ends near 0.67. Had it stayed at 100, the
    // edges would be near 0.17 and 0.83, and both checks would fail.
    EXPECT_NEAR(saved.GetPixel(saved.Width() - 1, 0).r, 400.0f / 600.0f, 0.05f);
}

TEST_F(PhotoPuzzleFlowTest, CancellingTheMakingSavesNothingAndGoesBack) {
    StartMainScene(2);
    engine::PhotoPicker::Deliver(Photo(500, 500));
    NewPuzzleController::RequiredActiveInstance().ConfirmFraming();
    // The making does not have to begin on the frame of the confirmation; up to ten frames are
    // allowed, and the checks after the loop catch a start that never came.
    for (int i = 0; i < 10 && !PlaygroundController::RequiredActiveInstance().MakingPuzzle(); ++i)
        Frames(1);
    ASSERT_TRUE(Keeper().PuzzleBeingMade());
    ASSERT_TRUE(PlaygroundController::RequiredActiveInstance().MakingPuzzle());
    PhotoPuzzleMaker& maker = PhotoPuzzleMaker::RequiredActiveInstance();
    EXPECT_TRUE(maker.IsMaking());
    EXPECT_TRUE(maker.Panel->ActiveSelf());
    maker.Cancel();
    Frames(3);
    EXPECT_FALSE(Keeper().PuzzleBeingMade());
    EXPECT_FALSE(Keeper().IsPlayingOwnPuzzle());
    EXPECT_FALSE(PlaygroundController::RequiredActiveInstance().MakingPuzzle());
    EXPECT_EQ(Keeper().CurrentLevelFile(), "levels/level_02.txt");
    EXPECT_TRUE(MyPuzzles::List(5, 5).empty());
    // Looked for by name as well, so a picture left behind is noticed even if the list does not
    // show it.
    EXPECT_FALSE(fs::exists(m_Data / "puzzles" / "puzzle_001.jpg"));
}

TEST_F(PhotoPuzzleFlowTest, APhotoThatCannotBeUsedIsNamedInAMessage) {
    StartMainScene(2);
    // The failed photo takes the same way in as a good one, and its name has to survive as far as
    // the message.
    engine::PhotoPicker::Deliver(engine::PhotoDecoder::NotAPicture("notes.txt"));
    NewPuzzleController& flow = NewPuzzleController::RequiredActiveInstance();
    EXPECT_FALSE(flow.IsFraming());
    EXPECT_TRUE(flow.MessagePanel->ActiveSelf());
    EXPECT_NE(flow.MessageText->GetText().find("notes.txt"), std::string::npos)
        << flow.MessageText->GetText();
    EXPECT_FALSE(Keeper().PuzzleBeingMade());
}

} // namespace
