#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Quill::Plugins::ScreenshotTaker {

// One screenshot size: the files of this size go into DirectoryName below the tool's directory.
struct ScreenshotSettings {
    std::string DirectoryName;
    int Width = 0;
    int Height = 0;

    // The entries of a settings file {"Screenshots": [{"DirectoryName", "Width", "Height"}, ...]} in
    // file order. Throws engine::SettingsError for a malformed file, a size outside 1 … 16384 or a
    // directory name that leaves the screenshot directory.
    static std::vector<ScreenshotSettings> LoadList(const std::filesystem::path& file);

    bool operator==(const ScreenshotSettings&) const = default;
};

} // namespace Quill::Plugins::ScreenshotTaker
