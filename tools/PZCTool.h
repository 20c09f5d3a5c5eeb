#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The encrypted container's command-line tool: makes keys, packs text values and files into a
// container, lists one, extracts its files. Errors are one line on err; keys are never printed.
class PZCTool {
public:
    // args are the arguments after the program name. Returns the exit status: 0 done, 1 a failure
    // (wrong key, damaged or unreadable file), 2 bad arguments (with the usage).
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    static std::string Usage();

    // Prints a container's text values and files; false, with the reason in error, when it cannot be
    // read with the key.
    static bool List(std::span<const std::uint8_t> container, std::span<const std::uint8_t> key,
                     std::ostream& out, std::string& error);
    // The path under dir for a stored file name; none when the name would leave dir (empty,
    // absolute, "..", a backslash or NUL, or a symbolic link on the way). Names are checked with
    // ContainerNames.
    static std::optional<std::filesystem::path> ExtractPath(const std::filesystem::path& dir,
                                                            std::string_view name);
    // Text shown on a terminal: control characters and bytes that are not UTF-8 appear as \xNN.
    static std::string Printable(std::string_view text);

private:
    struct Arguments;
    static int NewKey(const Arguments& arguments, std::ostream& out);
    static int Pack(const Arguments& arguments, std::ostream& out);
    static int ListCommand(const Arguments& arguments, std::ostream& out, std::ostream& err);
    static int Extract(const Arguments& arguments, std::ostream& out, std::ostream& err);
};
