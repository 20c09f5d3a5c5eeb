/*
 * Turns the command line into launch options and runs the game with them, ending early with status
 * 0 for help or version and 2 for arguments that do not parse.
 */
#include "app/CommandLine.h"
#include "app/Game.h"
#include "engine/platform/CrashTrace.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    engine::CrashTrace::Install();
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine::ParseResult parsed = CommandLine::Parse(args);
    if (parsed.Help) {
        std::printf("%s\n", CommandLine::Help().c_str());
        return 0;
    }
    if (parsed.Version) {
        std::printf("%s\n", CommandLine::Version().c_str());
        return 0;
    }
    if (!parsed.Ok()) {
        std::fprintf(stderr, "fragmora: %s\n%s\n", parsed.Error.c_str(), CommandLine::Usage().c_str());
        return 2;
    }
    // Options is dereferenced only once Ok has passed.
    LaunchOptions options = *parsed.Options;
    CommandLine::ResolveDefaults(options, CommandLine::ExecutablePath(argv[0]));
    return Game::Run(options);
}
