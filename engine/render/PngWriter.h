#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

// PNG encoding through libpng. Files are written to a temporary name, synced, then renamed.
class PngWriter {
public:
    // Encodes RGBA8; fast uses the Up filter and run-length deflate (screenshots), otherwise
    // libpng's defaults. Empty when the texture has no pixels or libpng fails.
    static std::vector<std::uint8_t> Encode(const Texture2D& texture, bool fast = false);
    // Encodes and writes to path, replacing any file there; false (logged with the path) on failure.
    static bool Write(const std::string& path, const Texture2D& texture, bool fast = false);
    // Writes the texture with every pixel's alpha set to full, encoded fast (screenshots: a screen
    // shows no transparency).
    static bool WriteOpaque(const std::string& path, const Texture2D& texture);
};

} // namespace engine
