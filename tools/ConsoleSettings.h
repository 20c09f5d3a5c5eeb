#pragma once

#include <filesystem>

// Where the storage console finds its test key (the raw key bytes) and test container.
struct ConsoleSettings {
    std::filesystem::path KeyFile;
    std::filesystem::path ContainerFile;

    // The defaults: console/out.key and console/out.pzc in the data directory.
    static ConsoleSettings Defaults(const std::filesystem::path& dataDir);
    // The defaults, then the file's "KeyFile" and "ContainerFile" (a relative path is taken in the
    // data directory) when the file exists. Throws engine::SettingsError for a bad file or field.
    static ConsoleSettings Load(const std::filesystem::path& file, const std::filesystem::path& dataDir);
};
