/*
 * Exercises the preference store against real files in a throw-away directory. The store is
 * reached through static calls and has one current directory, so a test opens a directory, changes
 * values in memory, saves, and opens again to see what reached the disk. Calling Open a second
 * time drops the values in memory and reads the file anew, which the tests use in place of a
 * restart. Damaged files and bad entries come from parameter tables and are checked through the
 * captured log as well as through the values. The last test forks a process and kills it in the
 * middle of saving.
 */
#include "engine/Preferences.h"
#include "engine/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <climits>
#include <csignal>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using engine::LogCapture;
using engine::LogLevel;
using engine::Preferences;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk, so the result can be compared with the exact
// text written. A file that can't be opened gives an empty string, not an error.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
// before the next call reads it. The parent directory must exist already, so callers create m_Dir
// first.
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Files in the data dir other than the store itself.
std::vector<fs::path> DamagedCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("preferences.json.damaged-"))
            found.push_back(entry.path());
    return found;
}

// Gives each test its own root under /tmp, with the data directory one level below it.
class PreferencesTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/fragmora-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        // Only the path is set here; the directory does not exist until Open or the test creates
        // it.
        m_Dir = m_Root / "data";
    }
    void TearDown() override {
        // The values live in static state that outlasts the fixture; clearing them keeps one
        // test's keys out of the next.
        Preferences::DeleteAll();
        fs::remove_all(m_Root);
    }
    fs::path File() const { return m_Dir / "preferences.json"; }

    fs::path m_Root;
    fs::path m_Dir;
};

TEST_F(PreferencesTest, ValuesSurviveSaveAndReopen) {
    Preferences::Open(m_Dir);
    ASSERT_TRUE(fs::is_directory(m_Dir));
    Preferences::SetInt("LevelNum", 7);
    Preferences::SetInt("Min", INT_MIN);
    Preferences::SetInt("Max", INT_MAX);
    // Quotes, a backslash, a line break and a non-ASCII letter all need correct escaping or
    // encoding to come back unchanged.
    Preferences::SetString("PlayerName", "Zoë \"the\" \\ quick\nfox");
    Preferences::SetString("Empty", "");
    ASSERT_TRUE(Preferences::Save());

    // Empties the memory only, without a save, so the values checked below can have come from
    // nowhere but the file.
    Preferences::DeleteAll();
    Preferences::Open(m_Dir);
    EXPECT_EQ(Preferences::GetInt("LevelNum", 0), 7);
    EXPECT_EQ(Preferences::GetInt("Min", 0), INT_MIN);
    EXPECT_EQ(Preferences::GetInt("Max", 0), INT_MAX);
    EXPECT_EQ(Preferences::GetString("PlayerName", ""), "Zoë \"the\" \\ quick\nfox");
    // HasKey tells a stored empty string from a missing key; GetString must then return the empty
    // string and not its default.
    EXPECT_TRUE(Preferences::HasKey("Empty"));
    EXPECT_EQ(Preferences::GetString("Empty", "default"), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Dir), fs::directory_iterator()), 1)
        << "no temporary file";
}

// A save killed before its rename leaves its temporary file; the next start removes it and reads
// the store as it was.
TEST_F(PreferencesTest, ATemporaryFileLeftByAKilledSaveIsRemovedAtOpen) {
    fs::create_directories(m_Dir);
    WriteText(File(), "{\"LevelNum\": 4}");
    // The leftover holds level 5 and breaks off inside a key, so reading it in place of the store
    // would give a wrong level or an error, not 4.
    WriteText(m_Dir / "preferences.json.tmp.Qw3rTy", "{\"LevelNum\": 5, \"Pla");
    // A neighbour with an unrelated name shows that the clean-up goes by file name and does not
    // empty the directory.
    WriteText(m_Dir / "notes.txt", "not the game's");
    Preferences::Open(m_Dir);
    EXPECT_EQ(Preferences::GetInt("LevelNum", 0), 4);
    EXPECT_FALSE(fs::exists(m_Dir / "preferences.json.tmp.Qw3rTy"));
    EXPECT_EQ(ReadText(m_Dir / "notes.txt"), "not the game's");
}

TEST_F(PreferencesTest, MissingKeysAndOtherTypesGiveTheDefault) {
    Preferences::Open(m_Dir);
    Preferences::SetInt("number", 3);
    Preferences::SetString("text", "x");
    EXPECT_EQ(Preferences::GetInt("absent", 5), 5);
    EXPECT_EQ(Preferences::GetString("absent", "d"), "d");
    EXPECT_EQ(Preferences::GetString("number", "d"), "d");
    EXPECT_EQ(Preferences::GetInt("text", 9), 9);

    // Setting a key again replaces its type along with its value: the old 3 must not be found by
    // GetInt any more.
    Preferences::SetString("number", "now text");
    EXPECT_EQ(Preferences::GetInt("number", 1), 1);
    EXPECT_EQ(Preferences::GetString("number", ""), "now text");
}

TEST_F(PreferencesTest, DeletionsReachTheFileOnlyWhenSaved) {
    Preferences::Open(m_Dir);
    Preferences::SetInt("a", 1);
    Preferences::SetInt("b", 2);
    ASSERT_TRUE(Preferences::Save());

    Preferences::DeleteKey("a");
    EXPECT_FALSE(Preferences::HasKey("a"));
    // Reopening without a save reads the old file, so the deleted key is back.
    Preferences::Open(m_Dir);
    EXPECT_TRUE(Preferences::HasKey("a"));

    Preferences::DeleteKey("a");
    ASSERT_TRUE(Preferences::Save());
    Preferences::Open(m_Dir);
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_EQ(Preferences::GetInt("b", 0), 2);

    // Saving an emptied store has to write that emptiness out; skipping the write would bring "b"
    // back at the next Open.
    Preferences::DeleteAll();
    ASSERT_TRUE(Preferences::Save());
    Preferences::Open(m_Dir);
    EXPECT_FALSE(Preferences::HasKey("b"));
}

TEST_F(PreferencesTest, OpeningAnotherDirectoryForgetsTheFirst) {
    Preferences::Open(m_Dir);
    Preferences::SetInt("a", 1);
    ASSERT_TRUE(Preferences::Save());
    Preferences::Open(m_Root / "other");
    EXPECT_FALSE(Preferences::HasKey("a"));
    // Save goes to the directory opened last, and creates the file even though no key was set
    // there.
    ASSERT_TRUE(Preferences::Save());
    EXPECT_TRUE(fs::exists(m_Root / "other" / "preferences.json"));
}

TEST_F(PreferencesTest, FailedSaveIsReportedNotSilent) {
    Preferences::Open(m_Dir);
    Preferences::SetInt("a", 1);
    // With its directory gone the save has nowhere to write, so it must return false and log one
    // error naming the file.
    fs::remove_all(m_Dir);
    LogCapture log;
    EXPECT_FALSE(Preferences::Save());
    EXPECT_EQ(log.Count(LogLevel::Error, File().string()), 1);
}

// One row of a parameter table. Text is the whole file for PreferencesDamaged but a single key and
// value for PreferencesBadEntry; Problem is a piece of text the logged error must contain.
struct DamagedCase {
    const char* Name;
    const char* Text;
    const char* Problem;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const DamagedCase& param, std::ostream* out) {
    *out << param.Name;
}

class PreferencesDamaged : public PreferencesTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(PreferencesDamaged, IsKeptAsideReportedAndReplacedByDefaults) {
    const auto& param = GetParam();
    fs::create_directories(m_Dir);
    WriteText(File(), param.Text);

    LogCapture log;
    Preferences::Open(m_Dir);

    // A fatal check, because front() below needs at least one captured line.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string line = log.Lines().front().Text;
    EXPECT_NE(line.find(File().string()), std::string::npos) << line;
    EXPECT_NE(line.find(param.Problem), std::string::npos) << line;

    auto copies = DamagedCopies(m_Dir);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadText(copies[0]), param.Text);
    EXPECT_NE(line.find(copies[0].filename().string()), std::string::npos) << line;
    // The damaged file is moved, not copied: its bytes are under the new name and the old name is
    // free for the next save.
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_EQ(Preferences::GetInt("a", 4), 4);

    // The next save starts a good file; the damaged copy stays.
    Preferences::SetInt("a", 5);
    ASSERT_TRUE(Preferences::Save());
    Preferences::Open(m_Dir);
    EXPECT_EQ(Preferences::GetInt("a", 0), 5);
    // Still one copy, so opening the good file did not set that aside too.
    EXPECT_EQ(DamagedCopies(m_Dir).size(), 1u);
}

// Faults that cost the whole file. 1e400 is well-formed JSON but exceeds the largest double, about
// 1.8e308, and the bytes ff and fe can't occur in UTF-8. An empty file counts as damaged, unlike a
// missing one.
INSTANTIATE_TEST_SUITE_P(Files, PreferencesDamaged,
                         testing::Values(DamagedCase{"Garbage", "not json at all", "line 1"},
                                         DamagedCase{"Truncated", "{\"a\": 1, \"b\": \"te", "line 1"},
                                         DamagedCase{"Empty", "", "line 1"},
                                         DamagedCase{"TopLevelArray", "[1, 2]", "array, not an object"},
                                         DamagedCase{"InvalidUtf8", "{\"a\": \"\xff\xfe\"}", "UTF-8"},
                                         DamagedCase{"NumberBeyondADouble", "{\"a\": 1, \"LevelNum\": 1e400}",
                                                     "field \"LevelNum\": the number is outside the range"}),
                         [](const auto& info) { return std::string(info.param.Name); });

class PreferencesBadEntry : public PreferencesTest, public testing::WithParamInterface<DamagedCase> {};

// One entry of another type costs that entry alone: the player keeps the level and the name.
TEST_P(PreferencesBadEntry, IsReportedAndDroppedWhileTheOthersAreKept) {
    const auto& param = GetParam();
    fs::create_directories(m_Dir);
    // The case's text becomes the last member, for example {"LevelNum": 5, "PlayerName": "T", "a":
    // 4.5}.
    WriteText(File(), std::string("{\"LevelNum\": 5, \"PlayerName\": \"T\", ") + param.Text + "}");

    LogCapture log;
    Preferences::Open(m_Dir);

    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string line = log.Lines().front().Text;
    EXPECT_NE(line.find(File().string()), std::string::npos) << line;
    EXPECT_NE(line.find(param.Problem), std::string::npos) << line;
    EXPECT_TRUE(DamagedCopies(m_Dir).empty());
    EXPECT_EQ(Preferences::GetInt("LevelNum", 1), 5);
    EXPECT_EQ(Preferences::GetString("PlayerName", "Unknown"), "T");
    EXPECT_FALSE(Preferences::HasKey("a"));

    // The next save keeps the good entries.
    ASSERT_TRUE(Preferences::Save());
    // Clears the memory so that the two good entries must come from the saved file.
    Preferences::DeleteAll();
    Preferences::Open(m_Dir);
    EXPECT_EQ(Preferences::GetInt("LevelNum", 1), 5);
    EXPECT_EQ(Preferences::GetString("PlayerName", ""), "T");
}

// The two large integers guard against silent narrowing: 4294967296 is 2^32 and would wrap to 0 in
// an int, while 18446744073709551615 is 2^64 - 1 and would become -1. The nested object is
// expected in compact form, without the space it has in the input.
INSTANTIATE_TEST_SUITE_P(
    Entries, PreferencesBadEntry,
    testing::Values(DamagedCase{"FloatValue", "\"a\": 4.5", "\"a\" (4.5) is not an integer"},
                    DamagedCase{"BoolValue", "\"a\": true", "\"a\" (true)"},
                    DamagedCase{"NullValue", "\"a\": null", "\"a\" (null)"},
                    DamagedCase{"NestedObject", "\"a\": {\"b\": 1}", "\"a\" ({\"b\":1})"},
                    DamagedCase{"IntegerTooLarge", "\"a\": 4294967296",
                                "\"a\" (4294967296) is outside the 32-bit"},
                    DamagedCase{"IntegerBeyond64Bits", "\"a\": 18446744073709551615",
                                "\"a\" (18446744073709551615) is outside the 32-bit"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A store that is not a regular file, or absurdly large, is refused without reading it whole.
TEST_F(PreferencesTest, AStoreThatIsNoRegularFileIsRefused) {
    // The first round puts a directory at the store's path, the second a link to an endless
    // device, where reading to the end would never return.
    for (bool directory : {true, false}) {
        // Clears the directory left by the first round; the link could not be created over it.
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        if (directory)
            fs::create_directories(File());
        else
            fs::create_symlink("/dev/zero", File());
        LogCapture log;
        Preferences::Open(m_Dir);
        EXPECT_EQ(log.Count(LogLevel::Error, File().string()), 1) << directory;
        EXPECT_FALSE(Preferences::HasKey("LevelNum"));
    }
}

TEST_F(PreferencesTest, HandWrittenFileIsRead) {
    fs::create_directories(m_Dir);
    WriteText(File(), "\n{ \"LevelNum\" : 12,\n  \"PlayerName\": \"Ann\", \"neg\": -3 }\n");
    LogCapture log;
    Preferences::Open(m_Dir);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(Preferences::GetInt("LevelNum", 0), 12);
    EXPECT_EQ(Preferences::GetInt("neg", 0), -3);
    EXPECT_EQ(Preferences::GetString("PlayerName", ""), "Ann");
}

// A child process flushes two contents in turn as fast as it can and is killed at random moments:
// whatever the moment, the file must hold one of the two contents whole.
TEST_F(PreferencesTest, KillDuringFlushNeverLeavesABrokenFile) {
    // The lengths differ so that a mixed or cut file matches neither content. Writing the shorter
    // one over the longer in place, for instance, would leave a tail of the old text.
    const std::string bigA(300000, 'a');
    const std::string bigB(100000, 'b');
    const nlohmann::json contentA = {{"big", bigA}, {"n", 1}};
    const nlohmann::json contentB = {{"big", bigB}, {"n", 2}, {"name", "Zoë"}};
    // Clearing first matters: "name" exists only in contentB and would otherwise stay in the store
    // when contentA follows, giving a file equal to neither.
    auto store = [](const nlohmann::json& content) {
        Preferences::DeleteAll();
        for (const auto& [key, value] : content.items()) {
            if (value.is_string())
                Preferences::SetString(key, value.get<std::string>());
            else
                Preferences::SetInt(key, value.get<int>());
        }
    };
    // With exceptions off, broken JSON parses to a discarded value, which equals neither content,
    // so a cut file gives false and does not throw.
    auto isWhole = [&](const std::string& text) {
        nlohmann::json onDisk = nlohmann::json::parse(text, nullptr, false);
        return onDisk == contentA || onDisk == contentB;
    };
    Preferences::Open(m_Dir);
    // A whole file is on disk before the first fork, so there is something valid to read from the
    // start.
    store(contentA);
    ASSERT_TRUE(Preferences::Save());

    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 30; ++round) {
        // The pipe lets the child report that it has saved both contents once, so the random delay
        // starts while it is busy saving and not while it is starting up.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            // The child never leaves this loop, so it can't return into the test runner; only the
            // kill ends it.
            for (bool signalled = false;;) {
                store(contentB);
                Preferences::Save();
                store(contentA);
                Preferences::Save();
                if (!signalled && write(ready[1], "x", 1) == 1)
                    signalled = true;
            }
        }
        // Without the parent's copy of the write end, a child that dies early makes read return 0
        // and fail the check; otherwise read would block forever.
        close(ready[1]);
        char byte;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        // Until the kill, readers must see whole contents too.
        auto killAt = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 4000);
        bool wholeWhileFlushing = true;
        // Stops at the first broken read, so that a later whole one can't hide it.
        while (std::chrono::steady_clock::now() < killAt && wholeWhileFlushing)
            wholeWhileFlushing = isWhole(ReadText(File()));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        // Waiting makes sure the child is gone before the final read, and the status proves that
        // the signal ended it and not an exit of its own.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        EXPECT_TRUE(wholeWhileFlushing) << "round " << round;
        ASSERT_TRUE(isWhole(ReadText(File()))) << "round " << round;
    }

    LogCapture log;
    Preferences::Open(m_Dir);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    int n = Preferences::GetInt("n", 0);
    EXPECT_TRUE(n == 1 || n == 2);
    // Both keys must come from the same save: n of 1 goes with 300000 characters, n of 2 with
    // 100000.
    EXPECT_EQ(Preferences::GetString("big", "").size(), n == 1 ? bigA.size() : bigB.size());
}

} // namespace
