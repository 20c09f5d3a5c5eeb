/*
 * Drives two separate programs through the shell: the container tool writes a key and a container
 * into a data directory, then the game runs headless for three frames on that directory and dumps
 * its state as JSON. The console status in that dump shows whether the container was read. A
 * second run without the key shows the fallback.
 */
#include "support/ProgramRun.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// What a developer does: fragmora-pzc makes the key and the container, the console reads them.
TEST(ConsoleRunTest, TheConsoleReadsWhatTheContainerToolMade) {
    const fs::path dir = TestDirectory("console-run");
    // Whatever an earlier run left goes first, so the console directory holds just this run's key
    // and container.
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data/console");
    std::ofstream(dir / "note.txt") << "a note";
    const std::string pzc = Quoted(FRAGMORA_PZC_BINARY);
    const std::string key = Quoted(dir / "data/console/out.key");
    ASSERT_EQ(std::system((pzc + " new-key " + key + " >/dev/null").c_str()), 0);
    ASSERT_EQ(
        std::system((pzc + " pack --key " + key + " -o " + Quoted(dir / "data/console/out.pzc") +
                     " --value greeting=hello --file note.txt=" + Quoted(dir / "note.txt") + " >/dev/null")
                        .c_str()),
        0);
    const fs::path state = dir / "state.json";
    const int status = RunProgram("--headless --console --frames 3 --data-dir " + Quoted(dir / "data") +
                                      " --dump-state " + Quoted(state),
                                  dir / "log.txt");
    ASSERT_EQ(status, 0) << ReadAll(dir / "log.txt");
    const auto json = nlohmann::json::parse(ReadAll(state));
    EXPECT_EQ(json.at("console").at("status"), "Crypto OK") << json.dump();

    // Without the test files the status stays as it was made.
    fs::remove(dir / "data/console/out.key");
    ASSERT_EQ(RunProgram("--headless --console --frames 3 --data-dir " + Quoted(dir / "data") +
                             " --dump-state " + Quoted(state),
                         dir / "log.txt"),
              0);
    EXPECT_EQ(nlohmann::json::parse(ReadAll(state)).at("console").at("status"), "Status");
    // The run still exits with 0 when the key is gone, so the log has to name the file.
    EXPECT_NE(ReadAll(dir / "log.txt").find("out.key"), std::string::npos);
}

} // namespace
