#pragma once

#include "engine/net/S3Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

// The store that the test fixture started (scripts/s3-local, its exports in $FRAGMORA_TEST_STORE/env),
// and spare ports after it (store port + 5 … + 19) for the tests' own misbehaving servers.
class LocalStore {
public:
    static const std::map<std::string, std::string>& Env() {
        static const std::map<std::string, std::string> env = Read();
        return env;
    }
    static std::string Get(const std::string& name) {
        auto found = Env().find(name);
        return found == Env().end() ? std::string() : found->second;
    }
    // The game's key: it may add objects under analytics/ and read config/, nothing more.
    static engine::S3Settings Settings() {
        engine::S3Settings settings;
        settings.Endpoint = Get("S3_ENDPOINT");
        settings.Region = Get("S3_REGION");
        settings.Bucket = Get("S3_BUCKET");
        settings.AccessKey = Get("S3_ACCESS_KEY");
        settings.SecretKey = Get("S3_SECRET_KEY");
        return settings;
    }
    // The operator's key, with every right on the bucket.
    static engine::S3Settings AdminSettings() {
        engine::S3Settings settings = Settings();
        settings.AccessKey = Get("S3_ADMIN_ACCESS_KEY");
        settings.SecretKey = Get("S3_ADMIN_SECRET_KEY");
        return settings;
    }
    // Spare port 0 … 9; each test has its own, so that tests run in parallel (the page's browser test
    // runs a store of its own on store port + 15 … + 19). Nothing ever listens on the *Nothing ones.
    enum Spare {
        ClientHang,
        Client500,
        ClientNothing,
        ClientShutdown,
        GameHang,
        Game500,
        GameNothing,
        GameLost,
        RemoteConfigProxy,
        OfflineHang
    };
    static int SparePort(Spare spare) { return std::stoi(Get("S3_PORT")) + 5 + spare; }
    static std::string Dir() {
        const char* dir = std::getenv("FRAGMORA_TEST_STORE");
        return dir ? dir : "";
    }

private:
    static std::map<std::string, std::string> Read() {
        std::map<std::string, std::string> env;
        std::ifstream in(Dir() + "/env");
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("export ", 0) == 0)
                line = line.substr(7);
            const size_t eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            std::string value = line.substr(eq + 1);
            if (value.size() >= 2 && value.front() == '"')
                value = value.substr(1, value.size() - 2);
            env[line.substr(0, eq)] = value;
        }
        if (env.empty())
            ADD_FAILURE() << "no local store: " << Dir() << "/env is missing (scripts/s3-local start)";
        return env;
    }
};
