#pragma once

#include "store/LocalStore.h"
#include "support/CommandOutput.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Helpers of the store-backed tests: the bucket seen through boto3, and the game run for real.
namespace store_tools {

inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The store's variables for a child process.
inline std::string StoreEnvironment() {
    std::string env;
    for (const char* name : {"S3_ENDPOINT", "S3_BUCKET", "S3_ACCESS_KEY", "S3_SECRET_KEY",
                             "S3_ADMIN_ACCESS_KEY", "S3_ADMIN_SECRET_KEY", "S3_REGION"})
        env += std::string(name) + "=" + Quoted(LocalStore::Get(name)) + " ";
    return env;
}

inline std::string BucketTool() {
    return "/usr/bin/python3 " + Quoted(std::string(FRAGMORA_SOURCE_DIR) + "/tests/store/bucket.py");
}

// Stores the bytes under the key, through boto3 with the operator's key.
inline void Put(const std::string& key, const std::string& body) {
    const std::string file = ::testing::TempDir() + "/put-" + std::to_string(::getpid());
    std::ofstream(file, std::ios::binary) << body;
    int status = 0;
    const std::string output = CommandStdout(
        StoreEnvironment() + BucketTool() + " put " + Quoted(key) + " <" + Quoted(file) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << output;
}

// The object's bytes, through boto3 with the operator's key; empty when it cannot be read.
inline std::string Get(const std::string& key) {
    return CommandStdout(StoreEnvironment() + BucketTool() + " get " + Quoted(key) + " 2>/dev/null");
}

// The HTTP status of one request (bucket.py try) as "game" (the game's key) or "anyone" (unsigned).
inline int Try(const std::string& who, const std::string& op, const std::string& key) {
    int status = 0;
    const std::string output = CommandStdout(StoreEnvironment() + BucketTool() + " try " + Quoted(who) + " " +
                                                 Quoted(op) + " " + Quoted(key),
                                             &status);
    EXPECT_EQ(status, 0) << output;
    return std::atoi(output.c_str());
}

// Every event stored under the prefix, read back through boto3 with the operator's key:
// [{"key": …, "event": …}, …].
inline nlohmann::json Events(const std::string& prefix) {
    int status = 0;
    const std::string output =
        CommandStdout(StoreEnvironment() + BucketTool() + " events " + Quoted(prefix), &status);
    EXPECT_EQ(status, 0) << output;
    return nlohmann::json::parse(output, nullptr, false);
}

// A data dir whose services settings put this test's objects under their own prefix.
inline std::filesystem::path DataDir(const std::string& name, const nlohmann::json& services) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "services.json") << services.dump(2);
    return dir;
}

struct GameRun {
    int Status = -1;
    std::string Log;
    nlohmann::json State;
};

// The game, headless, with the given S3 variables (FRAGMORA_S3_*) and flags; its state dump read back.
inline GameRun RunGame(const std::filesystem::path& dataDir, const std::string& endpoint,
                       const std::string& secret, const std::string& flags) {
    const std::string dump = (dataDir / "state.json").string();
    std::filesystem::remove(dump);
    const std::string env =
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" FRAGMORA_S3_ENDPOINT=" +
        Quoted(endpoint) + " FRAGMORA_S3_BUCKET=" + Quoted(LocalStore::Get("S3_BUCKET")) +
        " FRAGMORA_S3_ACCESS_KEY=" + Quoted(LocalStore::Get("S3_ACCESS_KEY")) +
        " FRAGMORA_S3_SECRET_KEY=" + Quoted(secret) + " ";
    GameRun run;
    run.Log =
        CommandStdout(env + Quoted(FRAGMORA_BINARY) + " --headless --fixed-dt 0.02 --data-dir " +
                          Quoted(dataDir.string()) + " --dump-state " + Quoted(dump) + " " + flags + " 2>&1",
                      &run.Status);
    std::ifstream in(dump);
    run.State = nlohmann::json::parse(in, nullptr, false);
    return run;
}

} // namespace store_tools
