#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

// A scratch folder of this test process: ctest runs tests in parallel, one process each, so a
// fixed name would be shared between them.
inline std::filesystem::path TestDirectory(const std::string& name) {
    auto dir = std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}
