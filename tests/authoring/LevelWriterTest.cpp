/*
 * These tests drive saving and loading of levels through the serialization system, with a text
 * field supplying the file name as in the game's own controls. A board is generated from a seed
 * and packed, the save turns board and packing into text, and the test reads the file back from
 * the asset directory. Order matters: a save is refused until the current fragments have been
 * packed, and again once they change after packing.
 */
#include "support/GameSceneTest.h"

#include "authoring/PackingEngine.h"
#include "core/FragmentController.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/InputField.h"
#include "playground/LevelSerializationSystem.h"
#include "playground/PlaygroundController.h"

#include <fstream>
#include <sstream>

namespace {

// A file that cannot be opened gives an empty string rather than an error, so an empty result
// alone does not prove that the file is absent.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Saving in creation mode on the real main scene, its board generated and packed.
class LevelWriterTest : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        m_GameAssets.MainScene.CreationMode = true;
        StartMainScene();
        m_Field = engine::SceneObject::Create("field")->AddComponent<engine::InputField>();
    }
    static PlaygroundController& P() { return *PlaygroundController::ActiveInstance(); }
    static LevelSerializationSystem& Writer() { return *LevelSerializationSystem::ActiveInstance(); }
    // Seeding comes first so that the same number draws the same board. The frame at the end gives
    // the packing search time to finish before a test saves its result.
    void GenerateAndPack(uint32_t seed) {
        engine::Random::Seed(seed);
        P().GenerateFragments();
        P().PackCurrentFragments();
        Frames(1);
    }
    // The name needs its ending here: the save would add a missing one, but the read uses the name
    // exactly as given.
    std::string Saved(const std::string& name) {
        m_Field->SetText(name);
        Writer().SaveCurrentFragmentsToFile(*m_Field);
        return ReadFile(m_Assets / name);
    }
    engine::InputField* m_Field = nullptr;
};

TEST_F(LevelWriterTest, ASavedLevelReadsBackToTheSameFragmentsAndPositions) {
    GenerateAndPack(21);
    std::string text = Saved("levels/made.txt");
    ASSERT_FALSE(text.empty());
    int count = P().FragmentsCount();
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, std::to_string(count));
    // Starts at 1 because the count line has already been read.
    int lineCount = 1;
    while (std::getline(lines, line))
        ++lineCount;
    // After the count come one line per fragment and one per position: 9 fragments give 1 + 9 + 9
    // = 19 lines.
    EXPECT_EQ(lineCount, 2 * count + 1);

    P().GenerateFragments(); // something else on the board, and no packing
    m_Field->SetText("levels/made.txt");
    Writer().LoadCurrentFragmentsFromFile(*m_Field);
    EXPECT_EQ(P().FragmentsCount(), count);
    std::string error;
    auto again = Writer().SerializeCurrentLevel(error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(*again, text) << "to the digit";
    for (const auto& copy : PackingEngine::ActiveInstance()->PackedControllers)
        EXPECT_EQ(copy->GetComponent<engine::Rigidbody>(), nullptr) << "read back without simulation";
}

TEST_F(LevelWriterTest, OnlyAPackingOfTheCurrentFragmentsIsSaved) {
    std::string error;
    EXPECT_FALSE(Writer().SerializeCurrentLevel(error));
    EXPECT_NE(error.find("pack the fragments first"), std::string::npos);
    GenerateAndPack(13);
    EXPECT_TRUE(Writer().SerializeCurrentLevel(error));
    FragmentController* first = P().Fragments().front();
    P().OnTileClicked(first->AnyPuzzle()); // selects it
    P().OnTileClicked(first->AnyPuzzle()); // and takes a tile away
    // The packed copies still show the fragment with the tile it has just lost, so the packing no
    // longer matches the board.
    EXPECT_FALSE(Writer().SerializeCurrentLevel(error));
    EXPECT_NE(error.find("pack them again"), std::string::npos);
    EXPECT_EQ(Saved("levels/stale.txt"), "");
    EXPECT_FALSE(std::filesystem::exists(m_Assets / "levels/stale.txt"));
    // The refused direct calls above report through the error string and add no such entry; only
    // the save through the field does.
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Error, "Level not saved"), 1);
}

TEST_F(LevelWriterTest, AFailedSaveLeavesTheOldFileWhole) {
    GenerateAndPack(14);
    // The link's target is relative to the link's own directory, so reading kept.txt through it
    // yields these bytes.
    WriteAsset("levels/old.txt", "old level");
    // A link is never replaced: the write fails and the file it names keeps its bytes.
    std::filesystem::create_symlink("old.txt", m_Assets / "levels/kept.txt");
    std::string error;
    EXPECT_FALSE(Writer().SaveLevelFile(m_Assets / "levels/kept.txt", error));
    EXPECT_NE(error.find("kept.txt"), std::string::npos);
    EXPECT_EQ(ReadFile(m_Assets / "levels/kept.txt"), "old level");
    // Removes the link itself, not its target. An ordinary file under the same name is then
    // replaced.
    std::filesystem::remove(m_Assets / "levels/kept.txt");
    WriteAsset("levels/kept.txt", "old level");
    EXPECT_TRUE(Writer().SaveLevelFile(m_Assets / "levels/kept.txt", error));
    EXPECT_NE(ReadFile(m_Assets / "levels/kept.txt"), "old level");
    for (const auto& entry : std::filesystem::directory_iterator(m_Assets / "levels"))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(LevelWriterTest, TheSaveFieldNamesAFileInsideTheAssets) {
    // With a valid packing in place, only the name can cause the refusals below.
    GenerateAndPack(15);
    m_Field->SetText("levels/new");
    Writer().SaveCurrentFragmentsToFile(*m_Field);
    EXPECT_NE(ReadFile(m_Assets / "levels/new.txt"), "") << "the ending is added";
    for (const char* name : {"../outside.txt", "/tmp/fragmora-absolute.txt", ""}) {
        m_Field->SetText(name);
        Writer().SaveCurrentFragmentsToFile(*m_Field);
    }
    EXPECT_FALSE(std::filesystem::exists(m_Assets.parent_path() / "outside.txt"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/fragmora-absolute.txt"));
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Error, "not a file name inside the assets"), 3);
}

TEST_F(LevelWriterTest, TheNewNameControlFindsTheNextFreeLevelName) {
    m_Field->SetText("levels/level_01.txt");
    Writer().GenerateNewFilename(*m_Field);
    EXPECT_EQ(m_Field->GetText(), "levels/level_04.txt") << "three pictures ship in the test assets";
    WriteAsset("levels/level_04.txt", "");
    WriteAsset("levels/level_06.jpg", "");
    // Names 01 to 04 and 06 are taken, a picture counting as much as a text file, so the gap at 05
    // is filled before 07.
    Writer().GenerateNewFilename(*m_Field);
    EXPECT_EQ(m_Field->GetText(), "levels/level_05.txt");
    m_Field->SetText("");
    // Proposing a name creates no file, so 05 is still free and comes up again.
    Writer().GenerateNewFilename(*m_Field);
    EXPECT_EQ(m_Field->GetText(), "levels/level_05.txt");
}

} // namespace
