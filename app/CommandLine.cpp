/*
 * Turns the program's arguments into LaunchOptions and fills in the directories that were not
 * given. One table of flags drives the parser, the usage line and the help text, so a new flag
 * needs just one entry there. Parse looks each argument up in the table, lets the entry's Apply
 * check and store the value, and at the end tests whether the flags go together. ResolveDefaults
 * is a separate, later step: until it has run, an empty directory option means that the flag was
 * not given.
 */
#include "app/CommandLine.h"

#include "engine/NumberText.h"
#include "engine/UserDirectories.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

// The flag table: a name, the placeholder of its value (none for a switch), and how it is stored.
// Apply returns what the value should have been when it is not acceptable, else an empty text.
struct CommandLine::Flag {
    const char* Name;
    const char* Placeholder;
    // One line on what the flag does, for --help.
    const char* Help;
    // A plain function pointer, so the table's lambdas cannot capture anything. The returned text
    // completes the message "expected ..." in Parse.
    std::string (*Apply)(LaunchOptions& options, std::string_view value);
};

namespace {

constexpr int kMaxSize = 16384;

std::optional<int> IntAtLeast(std::string_view text, int minimum) {
    auto value = engine::NumberText::ParseInt(text);
    if (!value || *value < minimum)
        return std::nullopt;
    return value;
}

// Parses into 64 bits, so 4294967296 is read whole and then refused by the comparison with
// UINT32_MAX. A minus sign is refused because from_chars takes none for an unsigned type, and
// 12abc because the end pointer stops before the end of the text.
std::optional<uint32_t> ParseSeed(std::string_view text) {
    uint64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value > UINT32_MAX)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

std::string ApplyFrames(LaunchOptions& options, std::string_view value) {
    // A bad value leaves the option empty, which doubles as the test for the message. Parse drops
    // all options after an error, so the emptied field is not seen.
    options.Frames = IntAtLeast(value, 1);
    return options.Frames ? "" : "an integer greater than 0";
}

std::string ApplyFixedDt(LaunchOptions& options, std::string_view value) {
    auto seconds = engine::NumberText::ParseFloat(value);
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused as well.
    if (!seconds || !(*seconds > 0))
        return "a number of seconds greater than 0";
    options.FixedDt = seconds;
    return "";
}

std::string ApplyMaxFps(LaunchOptions& options, std::string_view value) {
    options.MaxFps = IntAtLeast(value, 1);
    return options.MaxFps ? "" : "a number of frames per second of 1 or more";
}

std::string ApplySeed(LaunchOptions& options, std::string_view value) {
    options.Seed = ParseSeed(value);
    return options.Seed ? "" : "an integer from 0 to 4294967295";
}

std::string ApplySize(LaunchOptions& options, std::string_view value) {
    const std::string expected = "WIDTHxHEIGHT, both from 1 to " + std::to_string(kMaxSize);
    // The first x or X splits the text: 540x960 gives 540 and 960.
    auto cross = value.find_first_of("xX");
    if (cross == std::string_view::npos)
        return expected;
    auto width = IntAtLeast(value.substr(0, cross), 1);
    auto height = IntAtLeast(value.substr(cross + 1), 1);
    // Both sides are checked before either is stored, so a refused size leaves the options as they
    // were.
    if (!width || !height || *width > kMaxSize || *height > kMaxSize)
        return expected;
    options.Width = *width;
    options.Height = *height;
    return "";
}

std::string ApplyScene(LaunchOptions& options, std::string_view value) {
    auto scene = IntAtLeast(value, 0);
    if (!scene || *scene > 2)
        return "a scene index from 0 to 2";
    options.Scene = scene;
    return "";
}

std::string ApplyLevel(LaunchOptions& options, std::string_view value) {
    options.Level = IntAtLeast(value, 1);
    return options.Level ? "" : "a level number of 1 or more";
}

std::string ApplyLevels(LaunchOptions& options, std::string_view value) {
    options.Levels = IntAtLeast(value, 1);
    return options.Levels ? "" : "a count of 1 or more";
}

// Both bounds are allowed, and target changes only on success. With bounds 1 and 4, the value 5
// gives "an integer from 1 to 4".
std::string ApplyIntInRange(std::optional<int>& target, std::string_view value, int min, int max) {
    auto parsed = engine::NumberText::ParseInt(value);
    if (!parsed || *parsed < min || *parsed > max)
        return "an integer from " + std::to_string(min) + " to " + std::to_string(max);
    target = parsed;
    return "";
}

// An empty path has to be refused, because an empty string in the options stands for a flag that
// was not given. Otherwise --data-dir= would silently select the default.
std::string ApplyPath(std::string& target, std::string_view value) {
    if (value.empty())
        return "a path";
    target = value;
    return "";
}

} // namespace

const std::vector<CommandLine::Flag>& CommandLine::Flags() {
    // Built on the first call and unchanged afterwards, so the pointers FindFlag returns stay
    // valid. The order here is the order in the usage and help texts. A switch has a null
    // placeholder, and its lambda sets the option and returns an empty text in one comma
    // expression.
    static const std::vector<Flag> flags = {
        {"--headless", nullptr, "no window; render offscreen (EGL surfaceless) with a silent audio device",
         [](LaunchOptions& o, std::string_view) { return (o.Headless = true, std::string()); }},
        {"--create", nullptr, "run the main scene in creation mode, the level authoring tool",
         [](LaunchOptions& o, std::string_view) { return (o.Create = true, std::string()); }},
        {"--frames", "N", "quit after N frames", ApplyFrames},
        {"--fixed-dt", "S", "every frame lasts S seconds, so runs are reproducible", ApplyFixedDt},
        {"--max-fps", "N", "draw at most N frames per second", ApplyMaxFps},
        {"--seed", "N", "seed the pseudo-random generator (0 to 4294967295)", ApplySeed},
        {"--data-dir", "DIR", "where preferences and saves live (default $XDG_DATA_HOME/fragmora)",
         [](LaunchOptions& o, std::string_view v) { return ApplyPath(o.DataDir, v); }},
        {"--state-dir", "DIR", "where state lives: the level in progress (default $XDG_STATE_HOME/fragmora)",
         [](LaunchOptions& o, std::string_view v) { return ApplyPath(o.StateDir, v); }},
        {"--assets", "DIR", "the packaged-assets directory (default: the installed or the build's assets)",
         [](LaunchOptions& o, std::string_view v) { return ApplyPath(o.AssetsDir, v); }},
        {"--size", "WxH", "window or headless framebuffer size in pixels (default 540x960)", ApplySize},
        {"--scene", "N", "start in scene N: 0 loader, 1 late loader, 2 main (the game)", ApplyScene},
        {"--level", "N", "store N as the current level number before the first scene loads", ApplyLevel},
        {"--autoplay", nullptr, "synthetic touches solve each level and go on to the next",
         [](LaunchOptions& o, std::string_view) { return (o.Autoplay = true, std::string()); }},
        {"--levels", "N", "with --autoplay: quit after N completed levels", ApplyLevels},
        {"--screenshot", "FILE", "write the last frame as PNG on exit",
         [](LaunchOptions& o, std::string_view v) { return ApplyPath(o.Screenshot, v); }},
        {"--console", nullptr, "start the storage test console instead of the game",
         [](LaunchOptions& o, std::string_view) { return (o.Console = true, std::string()); }},
        {"--store-screenshots", nullptr, "write the store screenshots once the first level shows, then quit",
         [](LaunchOptions& o, std::string_view) { return (o.StoreScreenshots = true, std::string()); }},
        {"--dump-state", "FILE", "write the playground's state as JSON on exit",
         [](LaunchOptions& o, std::string_view v) { return ApplyPath(o.DumpState, v); }},
        {"--picture", "PICTURE.jpg",
         "play a new puzzle made of this photo; with --create: put it on the board, or make it a level",
         [](LaunchOptions& o, std::string_view v) { return ApplyPath(o.Picture, v); }},
        {"--save-level", "FILE.txt", "with --picture: generate, pack and save the level to FILE, then exit",
         [](LaunchOptions& o, std::string_view v) { return ApplyPath(o.SaveLevel, v); }},
        {"--add-level", nullptr, "with --picture: add the picture and its level to the assets' catalogue",
         [](LaunchOptions& o, std::string_view) { return (o.AddLevel = true, std::string()); }},
        {"--max-tiles", "N", "with --create: the generator makes at most N fragments",
         [](LaunchOptions& o, std::string_view v) { return ApplyIntInRange(o.MaxTiles, v, 1, 9801); }},
        {"--max-size", "N", "with --create: the largest fragment has at most N tiles",
         [](LaunchOptions& o, std::string_view v) { return ApplyIntInRange(o.MaxSize, v, 2, 9801); }},
        {"--smallest-percent", "N", "with --create: chance in percent that a merge grows a smallest fragment",
         [](LaunchOptions& o, std::string_view v) { return ApplyIntInRange(o.SmallestPercent, v, 0, 100); }},
        {"--difficulty", "N", "with --picture: the new puzzle's difficulty, 1 (a few large fragments) to 4",
         [](LaunchOptions& o, std::string_view v) { return ApplyIntInRange(o.Difficulty, v, 1, 4); }},
        {"--packing-threads", "N", "run N packing attempts side by side (the heap found is the same)",
         [](LaunchOptions& o, std::string_view v) { return ApplyIntInRange(o.PackingThreads, v, 1, 256); }},
        {"--frame-times", "FILE", "write each frame's update, render and present times on exit",
         [](LaunchOptions& o, std::string_view v) { return ApplyPath(o.FrameTimes, v); }},
    };
    return flags;
}

// Names must match exactly; abbreviations are not accepted.
const CommandLine::Flag* CommandLine::FindFlag(std::string_view name) {
    for (const auto& flag : Flags())
        if (name == flag.Name)
            return &flag;
    return nullptr;
}

std::string CommandLine::Usage() {
    std::string usage = "usage: fragmora";
    for (const auto& flag : Flags()) {
        usage += " [";
        usage += flag.Name;
        // A flag with a value shows as [--frames N], a switch as [--headless].
        if (flag.Placeholder) {
            usage += ' ';
            usage += flag.Placeholder;
        }
        usage += ']';
    }
    return usage;
}

std::string CommandLine::Help() {
    std::string help = Usage() + "\n\nPlay Fragmora, a picture puzzle, or make its levels.\n\n";
    for (const auto& flag : Flags()) {
        std::string name = flag.Name;
        if (flag.Placeholder)
            name = name + ' ' + flag.Placeholder;
        // Pads the name to 26 columns so that the descriptions line up: "--frames N" has 10
        // characters and gets 16 spaces. A name of 26 or more still gets one space.
        help += "  " + name + std::string(name.size() < 26 ? 26 - name.size() : 1, ' ') + flag.Help + '\n';
    }
    // These two are handled in Parse and are not in the table, so their lines are written by hand,
    // spaced to the same column.
    help += "  --help                    print this help and exit\n";
    help += "  --version                 print the version and exit\n";
    help += "\nBoth --flag value and --flag=value work. Exit status: 0 done, 2 bad arguments, 1 a failure.";
    return help;
}

std::string CommandLine::Version() {
    return std::string("fragmora ") + FRAGMORA_VERSION;
}

// Expects the arguments without the program's name, which would be refused as an unexpected
// argument. Reading stops at the first error, --help or --version, and Options is filled only when
// every argument and the combination are accepted. When a flag is repeated, the last value wins.
CommandLine::ParseResult CommandLine::Parse(const std::vector<std::string>& args) {
    ParseResult result;
    LaunchOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            result.Help = true;
            return result;
        }
        if (arg == "--version") {
            result.Version = true;
            return result;
        }
        if (!arg.starts_with("--")) {
            result.Error = "unexpected argument \"" + std::string(arg) + "\"";
            return result;
        }
        auto equals = arg.find('=');
        // Without an equals sign substr takes the whole argument. Only the first one splits, so
        // --dump-state=a=b.json gives the value a=b.json.
        std::string_view name = arg.substr(0, equals);
        const Flag* flag = FindFlag(name);
        if (!flag) {
            result.Error = "unknown flag \"" + std::string(name) + "\"";
            return result;
        }
        std::optional<std::string_view> value;
        // With --frames= the value is present but empty, so the flag's Apply judges it instead of
        // the next argument being taken.
        if (equals != std::string_view::npos)
            value = arg.substr(equals + 1);
        if (!flag->Placeholder) {
            if (value) {
                result.Error = std::string(name) + " takes no value, got \"" + std::string(*value) + "\"";
                return result;
            }
        } else if (!value) {
            // A following flag is a forgotten value, not the value.
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                result.Error = std::string(name) + " needs a value (" + flag->Placeholder + ")";
                return result;
            }
            // Moves the index on, so that the loop does not read the value as an argument of its
            // own. A value that begins with two dashes can only be given in the form with the
            // equals sign.
            value = args[++i];
        }
        std::string expected = flag->Apply(options, value.value_or(""));
        // A switch's Apply must return an empty text: the message below dereferences value, which
        // is unset for a switch.
        if (!expected.empty()) {
            result.Error = "bad value \"" + std::string(*value) + "\" for " + std::string(name) +
                           ": expected " + expected;
            return result;
        }
    }
    // Checked after all arguments are read, so the order of the flags does not matter.
    result.Error = CheckCombination(options);
    if (result.Error.empty())
        result.Options = options;
    return result;
}

std::string CommandLine::CheckCombination(const LaunchOptions& options) {
    // Tests whether the flags were given, not their values: --smallest-percent 0 counts as given.
    bool generatorFlags = options.MaxTiles || options.MaxSize || options.SmallestPercent;
    if (generatorFlags && !options.Create)
        return "the generator's flags need --create";
    if ((!options.SaveLevel.empty() || options.AddLevel) && options.Picture.empty())
        return std::string(options.AddLevel ? "--add-level" : "--save-level") + " needs --picture";
    if ((!options.SaveLevel.empty() || options.AddLevel) && !options.Create)
        return std::string(options.AddLevel ? "--add-level" : "--save-level") + " needs --create";
    if (options.Difficulty && (options.Picture.empty() || options.Create))
        return "--difficulty needs --picture without --create";
    // Headless, nobody edits the board: without a save or a frame count the run would never end.
    if (options.Create && options.Headless && !options.Picture.empty() && options.SaveLevel.empty() &&
        !options.AddLevel && !options.Frames)
        return "--create --headless --picture needs --save-level FILE.txt or --add-level";
    return "";
}

// Tries the places in order: assets beside the executable, the installed location, then the source
// tree if the build names one, else a folder relative to the current directory. An empty path
// means the executable is unknown and skips the first two.
std::string CommandLine::DefaultAssetsDir(const std::filesystem::path& executable) {
    std::error_code ec;
    std::filesystem::path beside = executable.parent_path() / "assets";
    if (!executable.empty() && std::filesystem::is_directory(beside, ec))
        return beside.string();
    // An installed program finds its data by the same relative path from wherever it was installed to.
    std::filesystem::path installed =
        (executable.parent_path() / FRAGMORA_INSTALLED_ASSETS).lexically_normal();
    // Looks for the level catalogue itself, so a folder that merely has the right name is not
    // taken.
    if (!executable.empty() && std::filesystem::is_regular_file(installed / "settings" / "levels.json", ec))
        return installed.string();
#ifdef FRAGMORA_SOURCE_DIR
    return (std::filesystem::path(FRAGMORA_SOURCE_DIR) / "assets").string();
#else
    return "assets";
#endif
}

void CommandLine::ResolveDefaults(LaunchOptions& options, const std::filesystem::path& executable) {
    // A run given its own data dir keeps its state there too, as the page and the tests want.
    if (options.StateDir.empty())
        options.StateDir = options.DataDir.empty()
                               ? engine::UserDirectories::DefaultState("fragmora").string()
                               : options.DataDir;
    // Has to come after the state directory is settled: filled in earlier, the default data
    // directory would look like one the user gave, and the state would go there.
    if (options.DataDir.empty())
        options.DataDir = engine::UserDirectories::DefaultData("fragmora").string();
    // The locale directory below is derived from this one, so it is resolved first.
    if (options.AssetsDir.empty())
        options.AssetsDir = DefaultAssetsDir(executable);
    std::error_code ec;
    // Translations inside the assets win. Without them the folder beside the executable is used,
    // unless the executable is unknown; then the path in the assets is kept although it does not
    // exist.
    const std::filesystem::path inAssets = std::filesystem::path(options.AssetsDir) / "locale";
    options.LocaleDir = std::filesystem::is_directory(inAssets, ec) || executable.empty()
                            ? inAssets.string()
                            : (executable.parent_path() / "locale").string();
}

// On Linux this link names the running binary even when it was started through PATH or a symbolic
// link. If it cannot be read, argv0 serves as it stands, and a null argv0 gives the empty path
// that the functions above take as unknown.
std::filesystem::path CommandLine::ExecutablePath(const char* argv0) {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !path.empty())
        return path;
    return argv0 ? std::filesystem::path(argv0) : std::filesystem::path();
}
