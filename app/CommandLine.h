#pragma once

#include "app/LaunchOptions.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads the program's flags into LaunchOptions.
class CommandLine {
public:
    struct ParseResult {
        // Set when the arguments were good.
        std::optional<LaunchOptions> Options;
        // Names the flag and the value when they were not.
        std::string Error;
        // --help was given: print Help and exit 0.
        bool Help = false;
        // --version was given: print Version and exit 0.
        bool Version = false;
        bool Ok() const { return Options.has_value(); }
    };

    // args are the arguments after the program name; "--flag value" and "--flag=value" both work.
    static ParseResult Parse(const std::vector<std::string>& args);
    // One line naming every flag.
    static std::string Usage();
    // The usage line, then one line per flag on what it does.
    static std::string Help();
    // "fragmora" and the version number.
    static std::string Version();
    // Fills an empty data dir, state dir and assets dir with their defaults.
    static void ResolveDefaults(LaunchOptions& options, const std::filesystem::path& executable);
    // The running program's file (from /proc/self/exe), else argv0.
    static std::filesystem::path ExecutablePath(const char* argv0);

private:
    struct Flag;
    static const std::vector<Flag>& Flags();
    static const Flag* FindFlag(std::string_view name);
    // Flags that only make sense with others; empty when the combination is fine.
    static std::string CheckCombination(const LaunchOptions& options);
    static std::string DefaultAssetsDir(const std::filesystem::path& executable);
};
