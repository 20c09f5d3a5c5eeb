#pragma once

#include "support/CommandOutput.h"
#include "support/ProgramRun.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

// One headless level played by an installed program, from a folder that holds nothing of the game.
struct InstalledRun {
    int Status = -1;
    std::string Log;
    nlohmann::json State;
};

inline InstalledRun PlayOneLevel(const std::filesystem::path& program, const std::filesystem::path& scratch) {
    namespace fs = std::filesystem;
    fs::create_directories(scratch / "cwd");
    const std::string command =
        "cd " + Quoted(scratch / "cwd") +
        " && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " + Quoted(program) +
        " --headless --fixed-dt 0.016 --autoplay --levels 1 --frames 20000 --data-dir " +
        Quoted(scratch / "data") + " --dump-state " + Quoted(scratch / "state.json") + " >" +
        Quoted(scratch / "log.txt") + " 2>&1";
    InstalledRun run;
    const int status = std::system(command.c_str());
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Log = ReadAll(scratch / "log.txt");
    std::ifstream in(scratch / "state.json");
    if (in)
        run.State = nlohmann::json::parse(in, nullptr, false);
    return run;
}

// The output of a shell command, with its exit status.
inline std::string CommandOutput(const std::string& command, int& status) {
    return CommandStdout(command + " 2>&1", &status);
}
