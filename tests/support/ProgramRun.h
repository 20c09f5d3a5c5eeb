#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

inline std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// The exit status of the program run with those arguments; its output goes to log. The program
// unloads Mesa's driver as it exits, after which the driver's one-time allocations can show up as
// leaks without a stack to suppress, so a sanitizer build checks the child for everything else.
inline int RunProgram(const std::string& arguments, const std::filesystem::path& log,
                      const std::string& environment = "") {
    const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " +
                                environment + " " + Quoted(FRAGMORA_BINARY) + " " + arguments + " >" +
                                Quoted(log) + " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
