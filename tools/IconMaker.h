#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

// Makes the desktop's hicolor icons from the logo: its puzzle piece, cut out and scaled down.
class IconMaker {
public:
    // The sizes of the fixed-size icons, in pixels.
    static const std::vector<int>& Sizes();
    // The square of `source` with its top-left corner at (left, top), in image rows from the top,
    // averaged down to size × size pixels (alpha-weighted, so edges do not darken).
    static std::shared_ptr<engine::Texture2D> Scale(const engine::Texture2D& source, int left, int top,
                                                    int side, int size);
    // Writes <out>/<N>x<N>/apps/<name>.png for every size; an error names the file.
    static bool WriteAll(const std::filesystem::path& logo, const std::filesystem::path& out,
                         const std::string& name, std::string& error);
};
