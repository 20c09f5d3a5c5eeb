/*
 * Tests PzcTool on two levels: the command line through the built binary, judged by status,
 * captured output and files, and the helpers ExtractPath and Printable through direct calls. The
 * process tests share a fixture that supplies a directory and runs one command at a time, usually
 * making a key first, then a container, then reading it back. Foreign containers are serialized
 * with PZCFile and opened through a key file holding the raw bytes of the same cipher.
 */
#include "tools/PzcTool.h"

#include "engine/crypto/AesCipher.h"
#include "support/TestDirectory.h"
#include "tools/PZCFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Holds copies of both streams, so an earlier result can still be looked at after another run.
struct ToolRun {
    int Status;
    std::string Out;
    std::string Err;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A capture file that is missing gives an empty string, not an error.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

class PzcToolTest : public ::testing::Test {
protected:
    // Runs the real tool; arguments are quoted one by one.
    ToolRun Run(const std::vector<std::string>& arguments) {
        // FRAGMORA_PZC_BINARY has to be defined as a string when the test is built; it is quoted
        // like the arguments, since the path may contain spaces.
        std::string command = "'" + std::string(FRAGMORA_PZC_BINARY) + "'";
        for (const std::string& argument : arguments)
            command += " '" + argument + "'";
        // Each run truncates the two capture files, so nothing from the run before is left in
        // them.
        command += " >'" + (m_Dir / "out.txt").string() + "' 2>'" + (m_Dir / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        // WEXITSTATUS means something only after a normal exit; otherwise the status becomes -1,
        // which no expected code matches.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(m_Dir / "out.txt"),
                ReadAll(m_Dir / "err.txt")};
    }
    std::string P(const std::string& name) const { return (m_Dir / name).string(); }

    fs::path m_Dir = TestDirectory("pzc-tool");
};

// Error texts have to end with a newline to be counted, so the checks for 1 also demand the line
// end.
int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(PzcToolTest, NewKeyWritesThirtyTwoPrivateBytesAndNeverOverwrites) {
    fs::remove(P("k.key"));
    ToolRun run = Run({"new-key", P("k.key")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(fs::file_size(P("k.key")), 32u);
    EXPECT_EQ(fs::status(P("k.key")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Kept from before the second run, to prove that the refused call left the key alone.
    const std::string key = ReadAll(P("k.key"));
    run = Run({"new-key", P("k.key")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(Lines(run.Err), 1) << run.Err;
    EXPECT_EQ(ReadAll(P("k.key")), key);
}

TEST_F(PzcToolTest, PacksListsAndExtracts) {
    fs::remove(P("k.key"));
    ASSERT_EQ(Run({"new-key", P("k.key")}).Status, 0);
    WriteAll(P("data.bin"), std::string("\x00\x01\x02", 3));
    ToolRun run =
        Run({"pack", "--key", P("k.key"), "-o", P("c.pzc"), "--value", "greeting=hello world", "--value",
             "empty=", "--file", "data.bin=" + P("data.bin"), "--file", "sub/note.txt=" + P("data.bin")});
    ASSERT_EQ(run.Status, 0) << run.Err;

    run = Run({"list", "--key", P("k.key"), P("c.pzc")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The sizes count bytes of the value, 11 for "hello world", and an empty value still leaves
    // the space after its equals sign.
    EXPECT_EQ(run.Out, "2 values\n"
                       "  empty (0 bytes) = \n"
                       "  greeting (11 bytes) = hello world\n"
                       "2 files\n"
                       "  data.bin (3 bytes)\n"
                       "  sub/note.txt (3 bytes)\n");

    fs::remove_all(P("outdir"));
    run = Run({"extract", "--key", P("k.key"), P("c.pzc"), P("outdir")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadAll(m_Dir / "outdir/data.bin"), std::string("\x00\x01\x02", 3));
    EXPECT_EQ(ReadAll(m_Dir / "outdir/sub/note.txt"), std::string("\x00\x01\x02", 3));
}

TEST_F(PzcToolTest, WrongKeyDamagedFileAndBadArgumentsFailWithOneLine) {
    fs::remove(P("a.key"));
    fs::remove(P("b.key"));
    ASSERT_EQ(Run({"new-key", P("a.key")}).Status, 0);
    ASSERT_EQ(Run({"new-key", P("b.key")}).Status, 0);
    ASSERT_EQ(Run({"pack", "--key", P("a.key"), "-o", P("c.pzc"), "--value", "k=v"}).Status, 0);
    std::string damaged = ReadAll(P("c.pzc"));
    // Three bytes fewer leave the start of the file intact, so the damage can only be noticed
    // further on.
    damaged.resize(damaged.size() - 3);
    WriteAll(P("damaged.pzc"), damaged);
    WriteAll(P("short.key"), "0123456789");

    struct Case {
        std::vector<std::string> Arguments;
        int Status;
    };
    // A wrong key, a cut container, a missing one, a key of 10 bytes and a missing source all have
    // to end the same way, with status 1 and a single line.
    const std::vector<Case> cases = {
        {{"list", "--key", P("b.key"), P("c.pzc")}, 1},
        {{"list", "--key", P("a.key"), P("damaged.pzc")}, 1},
        {{"list", "--key", P("a.key"), P("missing.pzc")}, 1},
        {{"list", "--key", P("short.key"), P("c.pzc")}, 1},
        {{"extract", "--key", P("b.key"), P("c.pzc"), P("x")}, 1},
        {{"pack", "--key", P("a.key"), "-o", P("d.pzc"), "--file", "f=" + P("missing.bin")}, 1},
    };
    for (const Case& c : cases) {
        ToolRun run = Run(c.Arguments);
        EXPECT_EQ(run.Status, c.Status) << c.Arguments[0] << " " << c.Arguments.back();
        EXPECT_EQ(Lines(run.Err), 1) << run.Err;
        // Standard output stays empty, so a script reading it never gets half a listing from a
        // failed run.
        EXPECT_TRUE(run.Out.empty()) << run.Out;
    }
    // Status 2 tells a wrong command line from a failed operation; the two pack cases stop at
    // their values before any output is made.
    const std::vector<std::vector<std::string>> usage = {
        {},
        {"frobnicate"},
        {"list", P("c.pzc")},
        {"list", "--key"},
        {"pack", "--key", P("a.key"), "-o", P("d.pzc"), "--value", "no-equals"},
        {"pack", "--key", P("a.key"), "-o", P("d.pzc"), "--value", "k=1", "--value", "k=2"},
    };
    for (const auto& arguments : usage)
        EXPECT_EQ(Run(arguments).Status, 2) << (arguments.empty() ? "" : arguments[0]);
    EXPECT_FALSE(fs::exists(P("d.pzc")));
}

TEST_F(PzcToolTest, ExtractRefusesNamesThatLeaveTheDirectoryAndWritesNothing) {
    engine::AesCipher cipher;
    // Key is written as it is, without encoding, which is the form the tool reads.
    WriteAll(P("raw.key"), std::string(cipher.Key().begin(), cipher.Key().end()));
    PZCFile pzc;
    pzc.FileStorage.Set("good.txt", {'o', 'k'});
    pzc.FileStorage.Set("../escaped.txt", {'x'});
    const auto bytes = pzc.Serialize(cipher);
    WriteAll(P("evil.pzc"), std::string(bytes.begin(), bytes.end()));
    // Leftovers of an earlier run would make the two checks at the end fail, so both places are
    // cleared first.
    fs::remove_all(P("dest"));
    fs::remove(P("escaped.txt"));
    const ToolRun run = Run({"extract", "--key", P("raw.key"), P("evil.pzc"), P("dest")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(Lines(run.Err), 1) << run.Err;
    EXPECT_FALSE(fs::exists(P("escaped.txt")));
    // Even the entry with a proper name may not appear: the names have to be judged before the
    // first file is written.
    EXPECT_FALSE(fs::exists(m_Dir / "dest/good.txt"));
}

TEST(PzcToolPathTest, ExtractPathKeepsNamesUnderTheDirectory) {
    const fs::path dir = TestDirectory("pzc-paths");
    fs::remove_all(dir / "link");
    // A folder inside dir that leads outside it. Looking at the text of link/x alone would not
    // show that, so the file system has to be consulted.
    fs::create_directory_symlink("/tmp", dir / "link");
    struct Case {
        const char* Name;
        bool Allowed;
    };
    // Backslashes and a drive prefix are refused although Linux would take them as ordinary
    // characters of a file name.
    const std::vector<Case> cases = {
        {"a.txt", true},        {"sub/dir/b.bin", true}, {"./c", true},     {"", false},
        {"/etc/passwd", false}, {"..", false},           {"../x", false},   {"a/../../x", false},
        {"a\\..\\x", false},    {"C:x", false},          {"link/x", false}, {"link", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PzcTool::ExtractPath(dir, c.Name).has_value(), c.Allowed) << c.Name;
    EXPECT_FALSE(PzcTool::ExtractPath(dir, std::string_view("a\0b", 3)).has_value());
    // The result has to be dir with the name appended, and it is returned although neither sub nor
    // b exists yet.
    EXPECT_EQ(*PzcTool::ExtractPath(dir, "sub/b"), dir / "sub" / "b");
}

TEST(PzcToolPathTest, PrintableEscapesControlsAndBrokenUtf8) {
    // Readable UTF-8 passes unchanged, while ESC, newline and tab become \x1b, \x0a and \x09, so a
    // stored name cannot steer the terminal. FF never occurs in UTF-8 and is escaped alone,
    // leaving the text around it as it was.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain text", "plain text"},        {"Grüße 世界", "Grüße 世界"},
        {"\x1b[31mred", "\\x1b[31mred"},     {"line\nbreak\t", "line\\x0abreak\\x09"},
        {"bad \xff byte", "bad \\xff byte"}, {"back\\slash", "back\\\\slash"},
        {"\xc2\x85", "\\xc2\\x85"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(PzcTool::Printable(text), shown) << shown;
}

} // namespace
