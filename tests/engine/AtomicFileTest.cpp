/*
 * Checks that a file is replaced as a whole or left alone, and that temporary files do not pile
 * up. Most tests go through the one-call Write; others take its steps singly, constructing an
 * AtomicFile, appending and then committing, to act between them. Each works in a data folder
 * beside a "victim" file, whose bytes show whether a write followed a link out of the folder.
 * LogCapture counts the messages logged while it exists.
 */
#include "engine/AtomicFile.h"
#include "engine/LogCapture.h"
#include "support/TestDirectory.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using engine::AtomicFile;
using engine::LogCapture;
using engine::LogLevel;
namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public testing::Test {
protected:
    // Removing the tree first clears what an aborted run may have left, since TearDown did not run
    // then.
    void SetUp() override {
        fs::remove_all(m_Root);
        fs::create_directories(m_Dir);
        WriteWholeFile(m_Root / "victim", "the victim");
    }
    void TearDown() override { fs::remove_all(m_Root); }

    // Must stay declared before m_Dir, whose initialiser reads it: members are initialised in the
    // order of declaration.
    fs::path m_Root = TestDirectory("atomic-file");
    fs::path m_Dir = m_Root / "data";
};

// A link planted under the name an older writer used for its temporary file is never written
// through: the write goes to the file itself and the link's target keeps its bytes.
TEST_F(AtomicFileTest, APlantedTemporaryLinkIsNotFollowed) {
    // A relative link target is resolved from the link's own folder, so this one means the victim
    // in m_Root.
    fs::create_symlink("../victim", m_Dir / "preferences.json.tmp");
    // The first pass creates the file and the second replaces an existing one.
    for (const char* content : {"{}", "{\"a\": 1}"}) {
        std::string error;
        ASSERT_TRUE(AtomicFile::Write(m_Dir / "preferences.json", content, &error)) << error;
        EXPECT_EQ(ReadWholeFile(m_Dir / "preferences.json"), content);
    }
    EXPECT_EQ(ReadWholeFile(m_Root / "victim"), "the victim");
    // symlink_status looks at the link itself, where status would follow it to the victim.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(m_Dir / "preferences.json.tmp")));
    EXPECT_EQ(FileNames(m_Dir), (std::set<std::string>{"preferences.json", "preferences.json.tmp"}));
}

// Only a regular file is replaced: anything else stays as it is, with an error naming the path.
TEST_F(AtomicFileTest, ATargetThatIsNoRegularFileIsRefused) {
    struct Case {
        const char* Name;
        const char* Kind;
        // A plain function pointer, so the lambdas below cannot capture and get both paths as
        // arguments.
        void (*Make)(const fs::path& target, const fs::path& root);
    };
    const Case cases[] = {
        {"LinkToAFile", "a symbolic link",
         [](const fs::path& target, const fs::path& root) { fs::create_symlink(root / "victim", target); }},
        {"DanglingLink", "a symbolic link",
         [](const fs::path& target, const fs::path& root) { fs::create_symlink(root / "absent", target); }},
        {"Fifo", "a named pipe",
         [](const fs::path& target, const fs::path&) { ::mkfifo(target.c_str(), 0644); }},
        {"Folder", "a folder", [](const fs::path& target, const fs::path&) { fs::create_directory(target); }},
        {"Socket", "a socket",
         [](const fs::path& target, const fs::path&) {
             // Binding creates the socket's entry in the file system, and closing the descriptor
             // leaves that entry in place.
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", target.c_str());
             ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
             ::close(fd);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path target = m_Dir / c.Name;
        c.Make(target, m_Root);
        const fs::file_type before = fs::symlink_status(target).type();
        // The Make functions do not report failure, so this stops the test if no target was
        // created; otherwise Write would meet a free name.
        ASSERT_NE(before, fs::file_type::not_found);
        // Created after Make and anew for each case, so the count below covers this one Write.
        LogCapture log;
        std::string error;
        EXPECT_FALSE(AtomicFile::Write(target, "new bytes", &error));
        EXPECT_NE(error.find(c.Kind), std::string::npos) << error;
        EXPECT_EQ(log.Count(LogLevel::Error, target.string()), 1);
        EXPECT_EQ(fs::symlink_status(target).type(), before);
        EXPECT_EQ(ReadWholeFile(m_Root / "victim"), "the victim");
        // Writing through the dangling link would have created this file.
        EXPECT_FALSE(fs::exists(m_Root / "absent"));
        EXPECT_EQ(FileNames(m_Dir).size(), 1u) << "no temporary file is left";
        // Empties the folder for the next case, which expects exactly one name in it. For a link
        // this removes the link, not its target.
        fs::remove(target);
    }
}

// The steps one by one: a target that turns into a link while the new file is written is not
// replaced either.
TEST_F(AtomicFileTest, ATargetSwappedForALinkBeforeTheCommitIsKept) {
    WriteWholeFile(m_Dir / "state.json", "old");
    AtomicFile replacement(m_Dir / "state.json");
    ASSERT_TRUE(replacement.Append("new", true));
    // The swap comes after the constructor and Append have seen a regular file, so Commit has to
    // look at the target again.
    fs::remove(m_Dir / "state.json");
    fs::create_symlink(m_Root / "victim", m_Dir / "state.json");
    LogCapture log;
    std::string error;
    EXPECT_FALSE(replacement.Commit(&error));
    EXPECT_NE(error.find("a symbolic link"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(m_Dir / "state.json")));
    EXPECT_EQ(ReadWholeFile(m_Root / "victim"), "the victim");
    // The temporary file must be gone as soon as Commit fails, while the object still exists.
    EXPECT_EQ(FileNames(m_Dir), std::set<std::string>{"state.json"});
}

// What a killed run left under the writer's temporary names goes; anything else stays, and so does
// the temporary file of a replacement still under way.
TEST_F(AtomicFileTest, LeftoversOfKilledRunsAreRemovedAndNothingElse) {
    // A leftover has a name, then ".tmp." and six letters or digits. These miss that by having no
    // ending, one of one or three characters, a hyphen, or nothing before ".tmp."; the link and
    // the folder fit the pattern but are not regular files.
    const std::set<std::string> kept = {"preferences.json", "notes.tmp",     "notes.tmp.1",
                                        "a.tmp.abc",        "x.tmp.ABC-12",  ".tmp.Ab12Cd",
                                        "link.tmp.Ab12Cd",  "dir.tmp.Ab12Cd"};
    for (const char* name : {"preferences.json", "notes.tmp", "notes.tmp.1", "a.tmp.abc", "x.tmp.ABC-12",
                             ".tmp.Ab12Cd", "preferences.json.tmp.k3Jx9Q", "analytics-state.json.tmp.000000"})
        WriteWholeFile(m_Dir / name, "x");
    fs::create_symlink(m_Root / "victim", m_Dir / "link.tmp.Ab12Cd");
    fs::create_directory(m_Dir / "dir.tmp.Ab12Cd");
    // Its temporary file has the same form of name as a leftover, so the name alone cannot tell
    // the two apart.
    AtomicFile inProgress(m_Dir / "live.json");
    ASSERT_TRUE(inProgress.Append("still being written", true));

    LogCapture log;
    // The two are the files ending in k3Jx9Q and 000000.
    EXPECT_EQ(AtomicFile::RemoveLeftovers(m_Dir), 2);
    EXPECT_EQ(log.Count(LogLevel::Info, m_Dir.string()), 1);
    std::set<std::string> names = FileNames(m_Dir);
    // The ending of the live temporary name is not known beforehand, so it is taken out of the
    // comparison; the Commit below proves that the file survived.
    std::erase_if(names, [](const std::string& name) { return name.starts_with("live.json.tmp."); });
    EXPECT_EQ(names, kept);
    EXPECT_EQ(ReadWholeFile(m_Root / "victim"), "the victim");

    EXPECT_TRUE(inProgress.Commit());
    EXPECT_EQ(ReadWholeFile(m_Dir / "live.json"), "still being written");
    EXPECT_EQ(AtomicFile::RemoveLeftovers(m_Dir), 0);
}

} // namespace
