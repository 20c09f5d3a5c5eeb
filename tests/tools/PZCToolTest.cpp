/*
 * Runs the packed tool as a separate process and checks exit status, output and the files it
 * leaves, then calls PZCTool's path and text helpers directly. The fixture turns arguments into a
 * shell command and gathers the result in a ToolRun. Containers come either from the tool's own
 * pack command or, through PZCFile, with entries that pack refuses. The tests expect status 1 when
 * keys, files or containers fail and 2 when the arguments themselves are wrong.
 */
#include "tools/PZCTool.h"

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

// Output is copied out of the capture files, so a result stays valid after the next run has
// overwritten them.
struct ToolRun {
    int Status;
    std::string Out;
    std::string Err;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

class PZCToolTest : public ::testing::Test {
protected:
    // Runs the real tool; arguments are quoted one by one.
    ToolRun Run(const std::vector<std::string>& arguments) {
        // Single quotes keep spaces and backslashes from the shell and let an empty argument
        // through, but an argument must not contain a single quote itself.
        std::string command = "'" + std::string(FRAGMORA_PZC_BINARY) + "'";
        for (const std::string& argument : arguments)
            command += " '" + argument + "'";
        command += " >'" + (m_Dir / "out.txt").string() + "' 2>'" + (m_Dir / "err.txt").string() + "'";
        // system returns after the shell has ended, so both capture files are complete when they
        // are read.
        const int status = std::system(command.c_str());
        // A tool killed by a signal has no exit code; -1 stands for that and equals none of the
        // codes 0 to 255.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(m_Dir / "out.txt"),
                ReadAll(m_Dir / "err.txt")};
    }
    std::string P(const std::string& name) const { return (m_Dir / name).string(); }

    // Every test builds its own fixture but names the same directory, which is why tests remove
    // the files whose absence they depend on.
    fs::path m_Dir = TestDirectory("pzc-tool");
};

// Counts newlines, so 1 means a single finished line; a message without its line end counts as 0.
int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(PZCToolTest, NewKeyWritesThirtyTwoPrivateBytesAndNeverOverwrites) {
    // new-key refuses an existing file, so a leftover key would fail the first run.
    fs::remove(P("k.key"));
    ToolRun run = Run({"new-key", P("k.key")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(fs::file_size(P("k.key")), 32u);
    // The mask keeps the nine permission bits, leaving exactly read and write for the owner, 0600.
    EXPECT_EQ(fs::status(P("k.key")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const std::string key = ReadAll(P("k.key"));
    run = Run({"new-key", P("k.key")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(Lines(run.Err), 1) << run.Err;
    // The bytes are compared too: a refusal that had already emptied or replaced the key would
    // still return 1.
    EXPECT_EQ(ReadAll(P("k.key")), key);
}

TEST_F(PZCToolTest, PacksListsAndExtracts) {
    fs::remove(P("k.key"));
    ASSERT_EQ(Run({"new-key", P("k.key")}).Status, 0);
    // The length is given because the content starts with a zero byte, at which a plain C string
    // would end.
    WriteAll(P("data.bin"), std::string("\x00\x01\x02", 3));
    // Each pair splits into the entry name before the equals sign and the value or source path
    // after it, so "empty=" stores a value of 0 bytes.
    ToolRun run =
        Run({"pack", "--key", P("k.key"), "-o", P("c.pzc"), "--value", "greeting=hello world", "--value",
             "empty=", "--file", "data.bin=" + P("data.bin"), "--file", "sub/note.txt=" + P("data.bin")});
    ASSERT_EQ(run.Status, 0) << run.Err;

    run = Run({"list", "--key", P("k.key"), P("c.pzc")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The listing is sorted by name, not by argument order: greeting was given first and comes
    // second.
    EXPECT_EQ(run.Out, "2 values\n"
                       "  empty (0 bytes) = \n"
                       "  greeting (11 bytes) = hello world\n"
                       "2 files\n"
                       "  data.bin (3 bytes)\n"
                       "  sub/note.txt (3 bytes)\n");

    // With outdir gone, extract has to create both it and the sub folder.
    fs::remove_all(P("outdir"));
    run = Run({"extract", "--key", P("k.key"), P("c.pzc"), P("outdir")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadAll(m_Dir / "outdir/data.bin"), std::string("\x00\x01\x02", 3));
    EXPECT_EQ(ReadAll(m_Dir / "outdir/sub/note.txt"), std::string("\x00\x01\x02", 3));
}

TEST_F(PZCToolTest, WrongKeyDamagedFileAndBadArgumentsFailWithOneLine) {
    fs::remove(P("a.key"));
    fs::remove(P("b.key"));
    ASSERT_EQ(Run({"new-key", P("a.key")}).Status, 0);
    ASSERT_EQ(Run({"new-key", P("b.key")}).Status, 0);
    ASSERT_EQ(Run({"pack", "--key", P("a.key"), "-o", P("c.pzc"), "--value", "k=v"}).Status, 0);
    std::string damaged = ReadAll(P("c.pzc"));
    // Cutting three bytes shortens the tag at the end, while header and ciphertext stay whole.
    damaged.resize(damaged.size() - 3);
    WriteAll(P("damaged.pzc"), damaged);
    // Ten bytes where a key has 32.
    WriteAll(P("short.key"), "0123456789");

    // These commands are well formed and fail on what they find, hence status 1, one line of error
    // and nothing on standard output.
    struct Case {
        std::vector<std::string> Arguments;
        int Status;
    };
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
        EXPECT_TRUE(run.Out.empty()) << run.Out;
    }
    // Here the arguments are at fault: no command, an unknown one, a missing key option or its
    // value, a value without an equals sign, and a key given twice.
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
    // Covers the pack with a missing source as well as the two usage errors: none of them may
    // leave an output file.
    EXPECT_FALSE(fs::exists(P("d.pzc")));
}

TEST_F(PZCToolTest, ExtractRefusesNamesThatLeaveTheDirectoryAndWritesNothing) {
    engine::AesCipher cipher;
    // A key file is just the raw key bytes, so the tool can open what this test serializes with
    // the same cipher.
    WriteAll(P("raw.key"), std::string(cipher.Key().begin(), cipher.Key().end()));
    PZCFile pzc;
    pzc.FileStorage.Set("good.txt", {'o', 'k'});
    // Taken from dest, this name lands in the test directory itself, where the check below looks
    // for it.
    pzc.FileStorage.Set("../escaped.txt", {'x'});
    const auto bytes = pzc.Serialize(cipher);
    WriteAll(P("evil.pzc"), std::string(bytes.begin(), bytes.end()));
    fs::remove_all(P("dest"));
    fs::remove(P("escaped.txt"));
    const ToolRun run = Run({"extract", "--key", P("raw.key"), P("evil.pzc"), P("dest")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(Lines(run.Err), 1) << run.Err;
    EXPECT_FALSE(fs::exists(P("escaped.txt")));
    // The harmless entry must be missing too: one bad name stops the whole extraction, not just
    // its own file.
    EXPECT_FALSE(fs::exists(m_Dir / "dest/good.txt"));
}

// A key file and a container written with it straight through PZCFile, for entries the tool
// itself would never pack.
class PZCToolContainerTest : public PZCToolTest {
protected:
    // Every file gets the content "x", which later checks use to recognise an extracted file. The
    // key file is rewritten each time with the same key, as m_Cipher lives as long as the test.
    void WriteContainer(const std::string& name, const std::vector<std::string>& files,
                        PZCFile::Format format = PZCFile::Format::Authenticated) {
        WriteAll(P("raw.key"), std::string(m_Cipher.Key().begin(), m_Cipher.Key().end()));
        PZCFile pzc;
        pzc.WriteFormat = format;
        for (const std::string& file : files)
            pzc.FileStorage.Set(file, {'x'});
        const auto bytes = pzc.Serialize(m_Cipher);
        WriteAll(P(name), std::string(bytes.begin(), bytes.end()));
    }
    engine::AesCipher m_Cipher;
};

TEST_F(PZCToolContainerTest, AContainerWithOneFlippedBitIsRefusedAndNothingIsWritten) {
    fs::remove(P("k.key"));
    ASSERT_EQ(Run({"new-key", P("k.key")}).Status, 0);
    WriteAll(P("data.bin"), std::string(40, 'd'));
    ASSERT_EQ(Run({"pack", "--key", P("k.key"), "-o", P("c.pzc"), "--value", "k=v", "--file",
                   "data.bin=" + P("data.bin")})
                  .Status,
              0);
    const std::string good = ReadAll(P("c.pzc"));
    ASSERT_EQ(good.substr(0, 4), "PZC2");
    // The ciphertext runs from 24 up to here. The plain body has 74 bytes, padded to 80, so the
    // tag starts at 104 and the body ends at 103.
    const std::size_t tag = good.size() - PZCFile::kTagSize;
    struct Case {
        const char* Where;
        std::size_t Byte;
        int Bit;
    };
    // One place in each part of the file. Bit 0 turns the '2' of the magic into '3'; it would take
    // two flipped bits to reach the '1' of the old format.
    const std::vector<Case> cases = {
        {"magic", 3, 0},
        {"IV", 4, 7},
        {"plain length", 20, 0},
        {"body start", 24, 3},
        {"body end", tag - 1, 0},
        {"tag start", tag, 5},
        {"tag end", good.size() - 1, 7},
    };
    for (const Case& c : cases) {
        std::string damaged = good;
        // The xor yields an int, hence the cast back to char.
        damaged[c.Byte] = static_cast<char>(damaged[c.Byte] ^ (1 << c.Bit));
        WriteAll(P("damaged.pzc"), damaged);
        fs::remove_all(P("dest"));
        for (const char* command : {"extract", "list"}) {
            std::vector<std::string> arguments = {command, "--key", P("k.key"), P("damaged.pzc")};
            // Only extract takes a destination; with one more argument, list would be a different
            // command line.
            if (std::string(command) == "extract")
                arguments.push_back(P("dest"));
            const ToolRun run = Run(arguments);
            EXPECT_EQ(run.Status, 1) << command << " " << c.Where;
            EXPECT_EQ(Lines(run.Err), 1) << run.Err;
            // The same message is wanted wherever the bit lies, in the magic as well as in the
            // tag.
            EXPECT_NE(run.Err.find("wrong key or damaged file"), std::string::npos) << run.Err;
            EXPECT_TRUE(run.Out.empty()) << command << " " << c.Where << ": " << run.Out;
        }
        // Not even the destination folder may appear, so the container has to be checked before
        // anything is created.
        EXPECT_FALSE(fs::exists(P("dest"))) << c.Where;
    }
}

TEST_F(PZCToolContainerTest, TheOldFormatIsStillReadWithAWarningAndWrittenOnRequest) {
    // This also writes raw.key, which the remaining runs use.
    WriteContainer("old.pzc", {"a.txt"}, PZCFile::Format::Legacy);
    fs::remove_all(P("dest"));
    ToolRun run = Run({"extract", "--key", P("raw.key"), P("old.pzc"), P("dest")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadAll(m_Dir / "dest/a.txt"), "x");
    // The warning goes to standard error and does not change the status, so the run still counts
    // as a success.
    EXPECT_NE(run.Err.find("PZC1"), std::string::npos) << run.Err;
    run = Run({"list", "--key", P("raw.key"), P("old.pzc")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Lines(run.Err), 1) << run.Err;

    run = Run({"pack", "--key", P("raw.key"), "-o", P("legacy.pzc"), "--legacy", "--value", "k=v"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadAll(P("legacy.pzc")).substr(0, 4), "PZC1");
    run = Run({"pack", "--key", P("raw.key"), "-o", P("new.pzc"), "--value", "k=v"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadAll(P("new.pzc")).substr(0, 4), "PZC2");
    run = Run({"list", "--key", P("raw.key"), P("new.pzc")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The new format gives no warning, which shows that the line above comes from the layout and
    // not from list.
    EXPECT_TRUE(run.Err.empty()) << run.Err;
    // The --legacy option belongs to pack; list finds out the layout by itself and takes the
    // option as a usage error.
    EXPECT_EQ(Run({"list", "--key", P("raw.key"), "--legacy", P("new.pzc")}).Status, 2);
}

TEST_F(PZCToolContainerTest, EntriesThatCannotAllBeWrittenLeaveNothingWritten) {
    struct Case {
        const char* Name;
        std::vector<std::string> Files;
        // Sets up what is in the way before extraction; null means that the entries clash among
        // themselves. A plain function pointer is enough because the lambdas capture nothing.
        void (*Prepare)(const fs::path& dest);
    };
    // In the first two cases a would have to be file and folder at once, and c and ./c are one
    // path. In the others first.txt could be written alone, but must be held back with the entry
    // that cannot.
    const std::vector<Case> cases = {
        {"a file and a file below it", {"a", "a/b"}, nullptr},
        {"two names of one file", {"c", "./c"}, nullptr},
        {"a folder where a file goes",
         {"first.txt", "x"},
         [](const fs::path& dest) { fs::create_directories(dest / "x"); }},
        {"a file where a folder goes",
         {"first.txt", "f/y"},
         [](const fs::path& dest) {
             fs::create_directories(dest);
             WriteAll(dest / "f", "in the way");
         }},
    };
    for (const Case& c : cases) {
        const fs::path dest = m_Dir / "dest";
        fs::remove_all(dest);
        if (c.Prepare)
            c.Prepare(dest);
        WriteContainer("clash.pzc", c.Files);
        const ToolRun run = Run({"extract", "--key", P("raw.key"), P("clash.pzc"), dest.string()});
        EXPECT_EQ(run.Status, 1) << c.Name;
        EXPECT_EQ(Lines(run.Err), 1) << run.Err;
        EXPECT_NE(run.Err.find("nothing extracted"), std::string::npos) << run.Err;
        for (const std::string& file : c.Files)
            EXPECT_FALSE(fs::is_regular_file(dest / file) && ReadAll(dest / file) == "x")
                << c.Name << ": " << file;
    }
}

TEST_F(PZCToolTest, PackRefusesTheNamesExtractWouldRefuse) {
    fs::remove(P("k.key"));
    ASSERT_EQ(Run({"new-key", P("k.key")}).Status, 0);
    WriteAll(P("data.bin"), "d");
    const std::string data = P("data.bin");
    // The text before the equals sign is the entry name: climbing, absolute, empty, with a
    // backslash, or without a file part. The pairs name one file twice, directly or through ./, or
    // need a as both file and folder.
    const std::vector<std::vector<std::string>> cases = {
        {"../up=" + data},
        {"/abs=" + data},
        {"=" + data},
        {"a\\b=" + data},
        {"./=" + data},
        {"f=" + data, "f=" + data},
        {"c=" + data, "./c=" + data},
        {"a=" + data, "a/b=" + data},
    };
    for (const auto& files : cases) {
        std::vector<std::string> arguments = {"pack", "--key", P("k.key"), "-o", P("bad.pzc")};
        for (const std::string& file : files) {
            arguments.push_back("--file");
            arguments.push_back(file);
        }
        fs::remove(P("bad.pzc"));
        const ToolRun run = Run(arguments);
        // The names come from the command line, so this is status 2, where extract gives 1 for the
        // same names in a container.
        EXPECT_EQ(run.Status, 2) << files.back();
        EXPECT_NE(run.Err.find("fragmora-pzc: the file"), std::string::npos) << run.Err;
        EXPECT_FALSE(fs::exists(P("bad.pzc"))) << files.back();
    }
}

// A link planted where an older tool put its temporary files is never written through: neither a
// new key nor an extracted file reaches the file it points to.
TEST_F(PZCToolTest, PlantedTemporaryLinksAreNotWrittenThrough) {
    engine::AesCipher cipher;
    WriteAll(P("raw.key"), std::string(cipher.Key().begin(), cipher.Key().end()));
    PZCFile pzc;
    pzc.FileStorage.Set("x", {'n', 'e', 'w'});
    const auto bytes = pzc.Serialize(cipher);
    WriteAll(P("c.pzc"), std::string(bytes.begin(), bytes.end()));
    fs::remove_all(P("dest"));
    fs::remove(P("new.key"));
    fs::remove(P("new.key.tmp"));
    fs::create_directories(P("dest"));
    WriteAll(P("victim.txt"), "the victim");
    // Mode 0740 differs from the 0600 of a new key, so a change of permissions through the link
    // would show as well.
    fs::permissions(P("victim.txt"), fs::perms::owner_all | fs::perms::group_read);
    // A relative target is resolved from the folder of the link, so this one needs ../ to reach
    // the victim and the next does not.
    fs::create_symlink("../victim.txt", P("dest/x.tmp"));
    fs::create_symlink("victim.txt", P("new.key.tmp"));

    ToolRun run = Run({"extract", "--key", P("raw.key"), P("c.pzc"), P("dest")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadAll(P("dest/x")), "new");
    run = Run({"new-key", P("new.key")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(fs::file_size(P("new.key")), 32u);
    EXPECT_EQ(ReadAll(P("victim.txt")), "the victim");
    EXPECT_EQ(fs::status(P("victim.txt")).permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read);
}

TEST(PZCToolPathTest, ExtractPathKeepsNamesUnderTheDirectory) {
    const fs::path dir = TestDirectory("pzc-paths");
    // remove_all deletes a link itself and does not follow it into /tmp. It is needed because
    // creating a link fails when the name exists.
    fs::remove_all(dir / "link");
    fs::create_directory_symlink("/tmp", dir / "link");
    struct Case {
        const char* Name;
        bool Allowed;
    };
    // a/../../x goes one step down and two up, ending above dir. The link lies inside dir but
    // leads to /tmp, so both the link and a name below it are refused.
    const std::vector<Case> cases = {
        {"a.txt", true},        {"sub/dir/b.bin", true}, {"./c", true},     {"", false},
        {"/etc/passwd", false}, {"..", false},           {"../x", false},   {"a/../../x", false},
        {"a\\..\\x", false},    {"C:x", false},          {"link/x", false}, {"link", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PZCTool::ExtractPath(dir, c.Name).has_value(), c.Allowed) << c.Name;
    // The explicit length keeps the zero byte in the name; without it the view would end after "a"
    // and be allowed.
    EXPECT_FALSE(PZCTool::ExtractPath(dir, std::string_view("a\0b", 3)).has_value());
    EXPECT_EQ(*PZCTool::ExtractPath(dir, "sub/b"), dir / "sub" / "b");
}

TEST(PZCToolPathTest, PrintableEscapesControlsAndBrokenUtf8) {
    // Escapes are written byte by byte as two hex digits. A backslash is doubled so that a name
    // containing the text \x1b cannot be mistaken for an escape. The bytes C2 85 are valid UTF-8,
    // but encode the control character U+0085, so they are escaped too.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain text", "plain text"},        {"Grüße 世界", "Grüße 世界"},
        {"\x1b[31mred", "\\x1b[31mred"},     {"line\nbreak\t", "line\\x0abreak\\x09"},
        {"bad \xff byte", "bad \\xff byte"}, {"back\\slash", "back\\\\slash"},
        {"\xc2\x85", "\\xc2\\x85"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(PZCTool::Printable(text), shown) << shown;
}

} // namespace
