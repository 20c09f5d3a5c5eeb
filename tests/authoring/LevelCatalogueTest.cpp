/*
 * Checks that adding a level, which means a picture, a level file and a catalogue entry, happens
 * wholly or not at all. A hook in AtomicFile notes which names the levels folder holds at each
 * replacement, so the order of the steps can be checked afterwards without killing a run. The
 * failure cases block one target at a time and then look for leftovers. The hook and its notes are
 * shared by the whole process, so SetUp resets them and TearDown takes the hook out.
 */
#include "authoring/LevelCatalogue.h"

#include "engine/AtomicFile.h"
#include "engine/LogCapture.h"
#include "support/TestDirectory.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;

namespace {

// Temporary files are known by ".tmp." in their names. Each comparison adds 0 or 1 to the count.
int TemporaryFiles(const fs::path& dir) {
    int count = 0;
    for (const std::string& name : FileNames(dir))
        count += name.find(".tmp.") != std::string::npos;
    return count;
}

// What the levels folder held each time a replacement reached the disk: where a kill would find it.
struct Commits {
    // The hook is a plain function with no object to hand over, so what it reads and collects has
    // to be static.
    static inline fs::path Levels;
    static inline std::vector<std::set<std::string>> Seen;
    static void Record() { Seen.push_back(FileNames(Levels)); }
};

class LevelCatalogueTest : public testing::Test {
protected:
    // Starts from an empty folder each time, so a test may call it again in its middle to begin
    // afresh.
    void SetUp() override {
        fs::remove_all(m_Assets);
        fs::create_directories(m_Assets / "levels");
        fs::create_directories(m_Assets / "settings");
        WriteWholeFile(Catalogue(), kCatalogue);
        WriteWholeFile(m_Assets / "levels/level_01.txt", "0\n");
        Commits::Levels = m_Assets / "levels";
        // Cleared after the files above are written, so the notes hold only what comes later.
        Commits::Seen.clear();
        engine::AtomicFile::SetCommitHook(Commits::Record);
    }
    void TearDown() override {
        // Otherwise later tests in the same process would go on recording.
        engine::AtomicFile::SetCommitHook(nullptr);
        fs::remove_all(m_Assets);
    }
    fs::path Catalogue() const { return m_Assets / "settings/levels.json"; }
    bool Add(std::string& error) {
        return LevelCatalogue::AddLevel(Catalogue(), {"level_02.jpg", "level_02.txt"},
                                        m_Assets / "levels/level_02.jpg", "jpeg bytes",
                                        m_Assets / "levels/level_02.txt", "1\n0\n0|0\n", error);
    }

    // Kept as one constant because the failure cases compare the catalogue with it byte for byte.
    static constexpr const char* kCatalogue = "{\n  \"DataPathPrefix\": \"levels/\",\n  \"Levels\": [\n    "
                                              "{\"DataFilename\": \"level_01.txt\"}\n  ]\n}\n";
    fs::path m_Assets = TestDirectory("level-catalogue") / "assets";
};

// A kill at any moment before the catalogue lists the level leaves no level_N file that the next
// run would skip over as taken: the files take their names only after the catalogue.
TEST_F(LevelCatalogueTest, TheLevelsFilesTakeTheirNamesOnlyAfterTheCatalogue) {
    std::string error;
    ASSERT_TRUE(Add(error)) << error;
    EXPECT_EQ(ReadWholeFile(m_Assets / "levels/level_02.jpg"), "jpeg bytes");
    EXPECT_EQ(ReadWholeFile(m_Assets / "levels/level_02.txt"), "1\n0\n0|0\n");
    EXPECT_NE(ReadWholeFile(Catalogue()).find("level_02.txt"), std::string::npos);
    // front() may not be called on an empty list, so the test stops here if the hook never ran.
    ASSERT_FALSE(Commits::Seen.empty());
    // The folder as it was at the first replacement. Neither of the level's names may be in it
    // yet.
    const std::set<std::string>& atCatalogue = Commits::Seen.front();
    EXPECT_FALSE(atCatalogue.contains("level_02.jpg"));
    EXPECT_FALSE(atCatalogue.contains("level_02.txt"));
    EXPECT_EQ(TemporaryFiles(m_Assets / "levels"), 0);
    EXPECT_EQ(FileNames(m_Assets / "levels"),
              (std::set<std::string>{"level_01.txt", "level_02.jpg", "level_02.txt"}));
}

// When any of the three cannot be written, none is left behind, nor a temporary file.
TEST_F(LevelCatalogueTest, WhenOneOfTheThreeCannotBeWrittenNoneIsLeft) {
    struct Case {
        const char* Name;
        fs::path Blocked;
        const char* Mentions;
    };
    const Case cases[] = {
        {"PictureIsAFolder", "levels/level_02.jpg", "cannot store the picture"},
        {"LevelFileIsAFolder", "levels/level_02.txt", "cannot store the level"},
        {"CatalogueIsALink", "settings/levels.json", "cannot write the catalogue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The case before leaves its blocked target behind, so each case builds the folders anew.
        SetUp();
        const fs::path blocked = m_Assets / c.Blocked;
        if (c.Blocked == "settings/levels.json") {
            // The real file moves away and a link takes its place. The link's target is read from
            // the folder the link is in, settings, so "../" leads back to the asset folder.
            fs::rename(blocked, m_Assets / "catalogue-elsewhere.json");
            fs::create_symlink("../catalogue-elsewhere.json", blocked);
        } else {
            // A file cannot be renamed over a folder, so this target cannot be stored.
            fs::create_directory(blocked);
        }
        engine::LogCapture log;
        std::string error;
        EXPECT_FALSE(Add(error));
        EXPECT_NE(error.find(c.Mentions), std::string::npos) << error;
        // In the link's case the contents are read where the file was moved to. In all cases they
        // must be unchanged.
        EXPECT_EQ(ReadWholeFile(blocked.filename() == "levels.json" ? m_Assets / "catalogue-elsewhere.json"
                                                                    : Catalogue()),
                  kCatalogue);
        // The blocking folder itself shows up among the names, so it is expected where it lies in
        // levels. The exact comparison also catches temporary files there, which leaves only
        // settings to be checked apart.
        std::set<std::string> expected = {"level_01.txt"};
        if (blocked.parent_path().filename() == "levels")
            expected.insert(blocked.filename().string());
        EXPECT_EQ(FileNames(m_Assets / "levels"), expected);
        EXPECT_EQ(TemporaryFiles(m_Assets / "settings"), 0);
    }
}

// A run killed after writing the temporary files leaves them; the next addition removes them.
TEST_F(LevelCatalogueTest, TemporaryFilesOfAKilledAdditionAreRemovedByTheNext) {
    // Half-written contents under the target's name, then ".tmp." and a random ending, as a killed
    // run would leave them.
    WriteWholeFile(m_Assets / "levels/level_02.jpg.tmp.Xy12Zw", "half a pict");
    WriteWholeFile(m_Assets / "settings/levels.json.tmp.Ab34Cd", "{\n  \"Lev");
    // A file that is not the game's must survive, so the removal may not simply empty the folder.
    WriteWholeFile(m_Assets / "levels/notes.txt", "not the game's");
    std::string error;
    ASSERT_TRUE(Add(error)) << error;
    EXPECT_EQ(TemporaryFiles(m_Assets / "levels"), 0);
    EXPECT_EQ(TemporaryFiles(m_Assets / "settings"), 0);
    EXPECT_EQ(ReadWholeFile(m_Assets / "levels/notes.txt"), "not the game's");
}

} // namespace
