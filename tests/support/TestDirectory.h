#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>

namespace test_directory {

// The folders made in this process, removed as it exits once every test of it passed (a failed
// test's files stay for a look); a full suite would otherwise leave gigabytes under /tmp.
inline std::set<std::filesystem::path>& Made() {
    static auto* made = new std::set<std::filesystem::path>();
    return *made;
}

inline void RemoveIfPassed() {
    if (!::testing::UnitTest::GetInstance()->Passed())
        return;
    std::error_code ignored;
    for (const auto& dir : Made())
        std::filesystem::remove_all(dir, ignored);
}

} // namespace test_directory

// A scratch folder of this test process: ctest runs tests in parallel, one process each, so a
// fixed name would be shared between them.
inline std::filesystem::path TestDirectory(const std::string& name) {
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(test_directory::RemoveIfPassed); });
    auto dir = std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    test_directory::Made().insert(dir);
    return dir;
}
