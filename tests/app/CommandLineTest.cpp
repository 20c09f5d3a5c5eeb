/*
 * Checks how the program's arguments become LaunchOptions and how empty fields are filled in
 * afterwards. The first half feeds tables of good and bad argument lists to CommandLine::Parse,
 * which yields options, an error text, or a request for help or the version. Then the usage line
 * serves as the list of flags that the help text and the manual page must both describe. The last
 * part calls ResolveDefaults under a controlled environment and in a temporary directory, to see
 * which data, state and assets directories it picks and that given ones are kept.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// GoogleTest finds this function through the type of its argument and uses it when EXPECT_EQ
// fails, so it has to stand outside the unnamed namespace, beside LaunchOptions. Optional values
// that are not set are printed as "-", which tells them from 0.
void PrintTo(const LaunchOptions& o, std::ostream* out) {
    auto opt = [](const auto& value) { return value ? std::to_string(*value) : std::string("-"); };
    *out << "{headless=" << o.Headless << " create=" << o.Create << " frames=" << opt(o.Frames)
         << " fixedDt=" << opt(o.FixedDt) << " maxFps=" << opt(o.MaxFps) << " seed=" << opt(o.Seed)
         << " data=" << o.DataDir << " assets=" << o.AssetsDir << " size=" << o.Width << "x" << o.Height
         << " scene=" << opt(o.Scene) << " level=" << opt(o.Level) << " autoplay=" << o.Autoplay
         << " levels=" << opt(o.Levels) << " screenshot=" << o.Screenshot << " dump=" << o.DumpState
         << " picture=" << o.Picture << " save=" << o.SaveLevel << " add=" << o.AddLevel
         << " maxTiles=" << opt(o.MaxTiles) << " maxSize=" << opt(o.MaxSize)
         << " smallest=" << opt(o.SmallestPercent) << "}";
}

namespace {

struct GoodCase {
    const char* Name;
    Args Arguments;
    // Changes a default LaunchOptions into the expected one. A case names just the fields its
    // arguments set, and the comparison then also proves that the others kept their defaults.
    std::function<void(LaunchOptions&)> Expect;
};

// Shows the case's name in test output, as the argument list and the function would not print
// readably.
void PrintTo(const GoodCase& param, std::ostream* out) {
    *out << param.Name;
}

class CommandLineGood : public testing::TestWithParam<GoodCase> {};

TEST_P(CommandLineGood, ParsesToTheExpectedOptions) {
    auto result = CommandLine::Parse(GetParam().Arguments);
    // Stops here on an error, since the options are dereferenced below.
    ASSERT_TRUE(result.Ok()) << result.Error;
    EXPECT_TRUE(result.Error.empty());
    LaunchOptions expected;
    GetParam().Expect(expected);
    EXPECT_EQ(*result.Options, expected);
}

// Covers both ways to give a value, "--frames 120" and "--frames=120", and values at the edge of
// their range. A new flag needs at least one case here.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineGood,
    testing::Values(
        GoodCase{"Nothing", {}, [](LaunchOptions&) {}},
        GoodCase{"Switches",
                 {"--headless", "--create", "--autoplay"},
                 [](LaunchOptions& o) { o.Headless = o.Create = o.Autoplay = true; }},
        GoodCase{"DeveloperTools",
                 {"--console", "--store-screenshots"},
                 [](LaunchOptions& o) { o.Console = o.StoreScreenshots = true; }},
        GoodCase{"SeparateValues",
                 {"--frames", "120", "--fixed-dt", "0.02", "--seed", "4294967295", "--scene", "0", "--level",
                  "3", "--levels", "2", "--max-fps", "30"},
                 [](LaunchOptions& o) {
                     o.Frames = 120;
                     o.FixedDt = 0.02f;
                     o.MaxFps = 30;
                     // The largest 32-bit unsigned number, 2^32 - 1; the table of bad cases has
                     // the next one.
                     o.Seed = 4294967295u;
                     // 0 is a valid scene and differs from no scene given, which leaves the
                     // optional empty.
                     o.Scene = 0;
                     o.Level = 3;
                     o.Levels = 2;
                 }},
        GoodCase{"InlineValues",
                 {"--frames=1", "--fixed-dt=1e-2", "--seed=0", "--scene=2", "--size=1080x1920"},
                 [](LaunchOptions& o) {
                     o.Frames = 1;
                     // The text was "1e-2": an exponent is accepted.
                     o.FixedDt = 0.01f;
                     o.Seed = 0u;
                     o.Scene = 2;
                     o.Width = 1080;
                     o.Height = 1920;
                 }},
        GoodCase{"Paths",
                 {"--data-dir", "/tmp/d", "--assets=rel/assets", "--screenshot", "out.png",
                  "--dump-state=a=b.json"},
                 [](LaunchOptions& o) {
                     o.DataDir = "/tmp/d";
                     o.AssetsDir = "rel/assets";
                     o.Screenshot = "out.png";
                     // The argument is split at its first "=", so "--dump-state=a=b.json" keeps
                     // the second one as part of the file name.
                     o.DumpState = "a=b.json";
                 }},
        GoodCase{"Authoring",
                 {"--create", "--headless", "--picture", "p.jpg", "--save-level=l.txt", "--add-level",
                  "--seed", "3", "--max-tiles", "6", "--max-size=4", "--smallest-percent", "0"},
                 [](LaunchOptions& o) {
                     o.Create = o.Headless = o.AddLevel = true;
                     o.Picture = "p.jpg";
                     o.SaveLevel = "l.txt";
                     o.Seed = 3u;
                     o.MaxTiles = 6;
                     o.MaxSize = 4;
                     // 0 is allowed here, while --max-tiles refuses it.
                     o.SmallestPercent = 0;
                 }},
        GoodCase{"WindowedPictureForTheAuthor",
                 {"--create", "--picture", "p.jpg"},
                 [](LaunchOptions& o) {
                     // In a window the author can save by hand, so no output has to be named; the
                     // same arguments with --headless are an error.
                     o.Create = true;
                     o.Picture = "p.jpg";
                 }},
        GoodCase{"HeadlessPictureForSomeFrames",
                 {"--create", "--headless", "--picture", "p.jpg", "--frames", "3"},
                 [](LaunchOptions& o) {
                     o.Create = o.Headless = true;
                     o.Picture = "p.jpg";
                     // The number of frames ends the run, so a headless picture is accepted here
                     // without --save-level or --add-level.
                     o.Frames = 3;
                 }},
        GoodCase{"APuzzleOfThePlayersPhoto",
                 {"--headless", "--picture", "p.jpg", "--difficulty", "4", "--autoplay"},
                 [](LaunchOptions& o) {
                     // Without --create the picture is for playing, and it is --difficulty that
                     // goes with it; while authoring, that flag is refused.
                     o.Headless = o.Autoplay = true;
                     o.Picture = "p.jpg";
                     // The highest difficulty accepted; 5 is among the bad cases.
                     o.Difficulty = 4;
                 }},
        GoodCase{"LastRepeatWins", {"--frames", "5", "--frames=9"}, [](LaunchOptions& o) { o.Frames = 9; }},
        GoodCase{"NegativeLookingValueOfAPath",
                 {"--screenshot", "-shot.png"},
                 [](LaunchOptions& o) { o.Screenshot = "-shot.png"; }}),
    [](const auto& info) { return std::string(info.param.Name); });

struct BadCase {
    const char* Name;
    Args Arguments;
    // Pieces of text that must all appear in the error, in any order. Values are given with their
    // quotation marks where the message has to quote them.
    std::vector<std::string> Mentions;
};

void PrintTo(const BadCase& param, std::ostream* out) {
    *out << param.Name;
}

class CommandLineBad : public testing::TestWithParam<BadCase> {};

TEST_P(CommandLineBad, IsAnErrorNamingFlagAndValue) {
    auto result = CommandLine::Parse(GetParam().Arguments);
    // A bad argument must give an error and not fall back to the usage text, so Help stays false.
    EXPECT_FALSE(result.Ok());
    EXPECT_FALSE(result.Help);
    ASSERT_FALSE(result.Error.empty());
    for (const auto& fragment : GetParam().Mentions)
        EXPECT_NE(result.Error.find(fragment), std::string::npos) << result.Error << " lacks " << fragment;
}

// The first cases break the form of an argument, the middle ones the range of a value, and the
// last mostly the rules between flags. Several sit right at a limit: seed 4294967296 is one more
// than the largest accepted, and scene 3 one above the last. "0x960" must be read as width 0 and
// height 960, not as a hexadecimal number.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineBad,
    testing::Values(
        BadCase{"UnknownFlag", {"--bogus"}, {"unknown", "--bogus"}},
        BadCase{"UnknownFlagWithValue", {"--bogus=1"}, {"unknown", "--bogus"}},
        BadCase{"SingleDash", {"-frames", "5"}, {"\"-frames\""}},
        BadCase{"StrayWord", {"--headless", "extra"}, {"\"extra\""}},
        BadCase{"SwitchWithValue", {"--headless=yes"}, {"--headless", "\"yes\""}},
        BadCase{"MissingValue", {"--frames"}, {"--frames", "needs a value"}},
        BadCase{"FlagInsteadOfValue", {"--data-dir", "--headless"}, {"--data-dir", "needs a value"}},
        BadCase{"ZeroFrames", {"--frames", "0"}, {"--frames", "\"0\""}},
        BadCase{"ZeroMaxFps", {"--max-fps=0"}, {"--max-fps", "\"0\""}},
        BadCase{"NegativeFrames", {"--frames", "-5"}, {"--frames", "\"-5\""}},
        BadCase{"WordFrames", {"--frames=abc"}, {"--frames", "\"abc\""}},
        BadCase{"FramesOverflow", {"--frames", "99999999999"}, {"--frames", "\"99999999999\""}},
        BadCase{"ZeroDt", {"--fixed-dt", "0"}, {"--fixed-dt", "\"0\""}},
        BadCase{"NegativeDt", {"--fixed-dt", "-0.1"}, {"--fixed-dt", "\"-0.1\""}},
        BadCase{"NanDt", {"--fixed-dt", "nan"}, {"--fixed-dt", "\"nan\""}},
        BadCase{"CommaDt", {"--fixed-dt", "0,02"}, {"--fixed-dt", "\"0,02\""}},
        BadCase{"NegativeSeed", {"--seed", "-1"}, {"--seed", "\"-1\""}},
        BadCase{"SeedOverflow", {"--seed", "4294967296"}, {"--seed", "\"4294967296\""}},
        BadCase{"SizeWithoutHeight", {"--size", "540"}, {"--size", "\"540\""}},
        BadCase{"ZeroWidth", {"--size", "0x960"}, {"--size", "\"0x960\""}},
        BadCase{"NegativeHeight", {"--size=540x-1"}, {"--size", "\"540x-1\""}},
        BadCase{"ThreeSizes", {"--size", "540x960x2"}, {"--size", "\"540x960x2\""}},
        BadCase{"HugeSize", {"--size", "100000x100000"}, {"--size", "\"100000x100000\""}},
        BadCase{"SceneTooHigh", {"--scene", "3"}, {"--scene", "\"3\""}},
        BadCase{"SceneNegative", {"--scene", "-1"}, {"--scene", "\"-1\""}},
        BadCase{"LevelZero", {"--level", "0"}, {"--level", "\"0\""}},
        BadCase{"LevelsZero", {"--levels", "0"}, {"--levels", "\"0\""}},
        BadCase{"EmptyPath", {"--data-dir="}, {"--data-dir", "\"\""}},
        BadCase{"SaveOfAPuzzleWithoutCreate",
                {"--picture", "p.jpg", "--save-level", "l.txt"},
                {"--save-level", "--create"}},
        BadCase{"DifficultyWithoutPicture", {"--difficulty", "2"}, {"--difficulty", "--picture"}},
        BadCase{"DifficultyWhileAuthoring",
                {"--create", "--picture", "p.jpg", "--difficulty", "2"},
                {"--difficulty", "--create"}},
        BadCase{"DifficultyFive", {"--picture", "p.jpg", "--difficulty", "5"}, {"--difficulty", "\"5\""}},
        BadCase{"GeneratorFlagWithoutCreate", {"--max-tiles", "5"}, {"--create"}},
        BadCase{"SaveWithoutPicture", {"--create", "--save-level", "l.txt"}, {"--save-level", "--picture"}},
        BadCase{"AddWithoutPicture", {"--create", "--add-level"}, {"--add-level", "--picture"}},
        BadCase{"HeadlessPictureWithoutOutput",
                {"--create", "--headless", "--picture", "p.jpg"},
                {"--save-level", "--add-level"}},
        BadCase{"MaxTilesZero", {"--create", "--max-tiles", "0"}, {"--max-tiles", "\"0\""}},
        BadCase{"MaxSizeOne", {"--create", "--max-size", "1"}, {"--max-size", "\"1\""}},
        BadCase{"PercentAbove100", {"--create", "--smallest-percent", "101"}, {"--smallest-percent", "101"}},
        BadCase{"PercentWord", {"--create", "--smallest-percent", "half"}, {"--smallest-percent", "half"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CommandLine, HelpAsksForTheUsage) {
    // Help is recognised after other arguments too, and it is not an error.
    auto result = CommandLine::Parse({"--frames", "3", "--help"});
    EXPECT_TRUE(result.Help);
    EXPECT_TRUE(result.Error.empty());
}

TEST(CommandLine, UsageIsOneLineNamingEveryFlag) {
    std::string usage = CommandLine::Usage();
    // The usage has to stay on one line; the longer text with a line for each flag comes from
    // Help().
    EXPECT_EQ(usage.find('\n'), std::string::npos);
    for (const char* flag :
         {"--headless", "--create", "--frames N", "--fixed-dt S", "--max-fps N", "--seed N", "--data-dir DIR",
          "--assets DIR", "--size WxH", "--scene N", "--level N", "--autoplay", "--levels N",
          "--screenshot FILE", "--dump-state FILE"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

// Every flag of the usage line, as it stands there ("--frames N"), in the order given.
std::vector<std::string> UsageFlags() {
    std::vector<std::string> flags;
    const std::string usage = CommandLine::Usage();
    // Takes the text between each "[" and the next "]": "[--headless] [--frames N]" gives
    // "--headless" and "--frames N". A flag written without brackets would not be found.
    for (size_t open = usage.find('['); open != std::string::npos; open = usage.find('[', open + 1))
        flags.push_back(usage.substr(open + 1, usage.find(']', open) - open - 1));
    return flags;
}

TEST(CommandLine, HelpGivesEveryFlagALineOfItsOwn) {
    const std::string help = CommandLine::Help();
    std::vector<std::string> flags = UsageFlags();
    // Guards the loop below: if the usage line changed its form and few flags were found, the test
    // would otherwise pass without testing much.
    ASSERT_GT(flags.size(), 20u);
    // Added by hand, so these two are checked whatever the usage line holds.
    flags.push_back("--help");
    flags.push_back("--version");
    for (const std::string& flag : flags) {
        // The line break and two spaces tie the match to the start of a line, and the space at the
        // end keeps a flag from matching a longer one that begins with it.
        const size_t at = help.find("\n  " + flag + " ");
        ASSERT_NE(at, std::string::npos) << flag;
        // The match starts at the line break, so the line itself begins one further on and
        // includes its two spaces of indent.
        const std::string line = help.substr(at + 1, help.find('\n', at + 1) - at - 1);
        // The flag, then at least a few words on what it does.
        EXPECT_GT(line.size(), flag.size() + 15) << line;
    }
}

TEST(CommandLine, VersionIsAskedForAndNamesTheProgram) {
    // Like --help, --version is reported by a field of its own in the result.
    EXPECT_TRUE(CommandLine::Parse({"--version"}).Version);
    // Searching backwards from position 0 can match nowhere but at the very start, so this tests
    // the prefix.
    EXPECT_EQ(CommandLine::Version().rfind("fragmora ", 0), 0u);
    EXPECT_NE(CommandLine::Version().find(FRAGMORA_VERSION), std::string::npos);
}

TEST(CommandLine, TheManualPageDescribesEveryFlag) {
    std::ifstream in(fs::path(FRAGMORA_SOURCE_DIR) / "packaging/man/fragmora.6");
    const std::string page(std::istreambuf_iterator<char>(in), {});
    // An unreadable page gives an empty string; this names that cause instead of reporting every
    // flag as missing.
    ASSERT_FALSE(page.empty());
    std::vector<std::string> names;
    for (const std::string& flag : UsageFlags())
        names.push_back(flag.substr(0, flag.find(' ')));
    names.push_back("--help");
    names.push_back("--version");
    for (std::string name : names) {
        // troff writes a hyphen as \-.
        std::string escaped;
        for (char c : name)
            escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        // A flag's entry begins a line: ".B \-\-headless" or ".BI \-\-frames " N"".
        bool found = false;
        // Looks at one occurrence after another until one stands alone: a space before it and a
        // space or line break after it. "--level" is therefore not satisfied by an entry for
        // "--levels", nor by a mention followed by a comma.
        for (size_t at = page.find(escaped); at != std::string::npos && !found;
             at = page.find(escaped, at + 1))
            found = page.compare(at - 1, 1, " ") == 0 &&
                    (page[at + escaped.size()] == '\n' || page[at + escaped.size()] == ' ');
        EXPECT_TRUE(found) << name;
    }
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    // A null value removes the variable, which is not the same as setting it to an empty string.
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied into a string, since the pointer from getenv may no longer be
        // valid after setenv.
        m_Saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        // Goes backwards so that a name set twice ends with its first value: after A was replaced
        // by B and B by C, this puts back B and then A.
        for (auto it = m_Saved.rbegin(); it != m_Saved.rend(); ++it)
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
    }

private:
    // In the order of the Set calls; an empty optional means the variable did not exist before.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_Saved;
};

struct DataDirCase {
    const char* Name;
    // Null stands for a variable that is not set, here and in Home.
    const char* XdgDataHome;
    const char* Home;
    const char* Expected;
};

void PrintTo(const DataDirCase& param, std::ostream* out) {
    *out << param.Name;
}

class CommandLineDataDir : public testing::TestWithParam<DataDirCase> {};

TEST_P(CommandLineDataDir, DefaultsFromTheEnvironment) {
    // Declared first, so the old environment comes back at the end of the test even when an
    // assertion fails.
    ScopedEnvironment environment;
    environment.Set("XDG_DATA_HOME", GetParam().XdgDataHome);
    environment.Set("HOME", GetParam().Home);
    LaunchOptions options;
    // The second argument is the program's own path, which is used to look for the assets; here it
    // names a place that does not exist, as the test looks at the data directory alone.
    CommandLine::ResolveDefaults(options, "/nowhere/fragmora");
    EXPECT_EQ(options.DataDir, GetParam().Expected);
}

// An XDG variable counts only when it holds an absolute path, as the XDG base directory rules
// demand. Empty and relative values are treated like an unset one, and the directory under HOME is
// taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineDataDir,
    testing::Values(DataDirCase{"Xdg", "/xdg/data", "/home/ann", "/xdg/data/fragmora"},
                    DataDirCase{"NoXdg", nullptr, "/home/ann", "/home/ann/.local/share/fragmora"},
                    DataDirCase{"EmptyXdg", "", "/home/ann", "/home/ann/.local/share/fragmora"},
                    DataDirCase{"RelativeXdgIgnored", "rel/data", "/home/ann",
                                "/home/ann/.local/share/fragmora"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct StateDirCase {
    const char* Name;
    const char* XdgStateHome;
    const char* Home;
    // The data directory given on the command line, or null when none was.
    const char* DataDir;
    const char* Expected;
};

void PrintTo(const StateDirCase& param, std::ostream* out) {
    *out << param.Name;
}

class CommandLineStateDir : public testing::TestWithParam<StateDirCase> {};

TEST_P(CommandLineStateDir, DefaultsFromTheEnvironmentOrTheGivenDataDir) {
    ScopedEnvironment environment;
    environment.Set("XDG_STATE_HOME", GetParam().XdgStateHome);
    // Fixed for all cases, so that the data directory expected without a given one is known.
    environment.Set("XDG_DATA_HOME", "/xdg/data");
    environment.Set("HOME", GetParam().Home);
    LaunchOptions options;
    // A std::string must not be assigned from a null pointer; without a value the field stays
    // empty and is filled in below.
    if (GetParam().DataDir)
        options.DataDir = GetParam().DataDir;
    CommandLine::ResolveDefaults(options, "/nowhere/fragmora");
    // A given data directory takes the state along and wins over XDG_STATE_HOME: with "/my/data"
    // both directories are "/my/data", even though the variable names "/xdg/state".
    EXPECT_EQ(options.StateDir, GetParam().Expected);
    EXPECT_EQ(options.DataDir, GetParam().DataDir ? GetParam().DataDir : "/xdg/data/fragmora");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineStateDir,
    testing::Values(
        StateDirCase{"Xdg", "/xdg/state", "/home/ann", nullptr, "/xdg/state/fragmora"},
        StateDirCase{"NoXdg", nullptr, "/home/ann", nullptr, "/home/ann/.local/state/fragmora"},
        StateDirCase{"EmptyXdg", "", "/home/ann", nullptr, "/home/ann/.local/state/fragmora"},
        StateDirCase{"RelativeXdgIgnored", "rel", "/home/ann", nullptr, "/home/ann/.local/state/fragmora"},
        StateDirCase{"GivenDataDirKeepsTheState", "/xdg/state", "/home/ann", "/my/data", "/my/data"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CommandLine, AGivenStateDirIsKept) {
    auto result = CommandLine::Parse({"--data-dir", "/my/data", "--state-dir=/my/state"});
    ASSERT_TRUE(result.Ok()) << result.Error;
    LaunchOptions options = *result.Options;
    CommandLine::ResolveDefaults(options, "/nowhere/fragmora");
    // An explicit state directory comes before that rule, so the given data directory does not
    // replace it.
    EXPECT_EQ(options.StateDir, "/my/state");
}

class CommandLineAssets : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, so this must be an array that
        // can be changed, not a pointer to a literal.
        char pattern[] = "/tmp/fragmora-cmdline-XXXXXX";
        // Fatal, so no test body runs without a directory of its own.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_Dir); }
    fs::path m_Dir;
};

TEST_F(CommandLineAssets, BesideTheExecutableWhenPresent) {
    fs::create_directories(m_Dir / "assets");
    LaunchOptions options;
    // No file named fragmora is created here: the lookup starts from the folder in the path, not
    // from the program itself.
    CommandLine::ResolveDefaults(options, m_Dir / "fragmora");
    EXPECT_EQ(options.AssetsDir, (m_Dir / "assets").string());
}

TEST_F(CommandLineAssets, ElseWhereTheInstallPutThem) {
    // The install location is joined to the executable's folder and normalised, so that any ".."
    // in it does not spoil the comparison below.
    const fs::path installed = (m_Dir / "games" / FRAGMORA_INSTALLED_ASSETS).lexically_normal();
    fs::create_directories(installed / "settings");
    // Gives the installed folder a catalogue, as a real installation has; there is no assets
    // folder beside the executable in this case.
    std::ofstream(installed / "settings" / "levels.json") << "{}";
    LaunchOptions options;
    CommandLine::ResolveDefaults(options, m_Dir / "games" / "fragmora");
    EXPECT_EQ(fs::path(options.AssetsDir), installed);
}

TEST_F(CommandLineAssets, ElseTheSourceTree) {
    LaunchOptions options;
    CommandLine::ResolveDefaults(options, m_Dir / "fragmora");
    // The temporary directory is empty, so neither of the earlier places exists and the source
    // tree is the last resort.
    EXPECT_EQ(fs::path(options.AssetsDir), fs::path(FRAGMORA_SOURCE_DIR) / "assets");
}

TEST_F(CommandLineAssets, GivenDirectoriesAreKept) {
    // A folder that the lookup would otherwise pick, which makes sure that the given "mine" is
    // kept by choice and not for lack of an alternative.
    fs::create_directories(m_Dir / "assets");
    LaunchOptions options;
    options.AssetsDir = "mine";
    options.DataDir = "/my/data";
    CommandLine::ResolveDefaults(options, m_Dir / "fragmora");
    EXPECT_EQ(options.AssetsDir, "mine");
    EXPECT_EQ(options.DataDir, "/my/data");
}

TEST(CommandLine, ExecutablePathIsThisProgram) {
    // The argument names no real file, yet the result must be an absolute path to one, so it has
    // to come from the running process.
    fs::path path = CommandLine::ExecutablePath("ignored");
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
    EXPECT_TRUE(path.is_absolute());
}

} // namespace
