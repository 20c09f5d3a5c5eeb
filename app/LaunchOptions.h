#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the command line asked the program to do; empty paths and unset optionals mean defaults.
struct LaunchOptions {
    bool Headless = false;
    bool Create = false;
    std::optional<int> Frames;
    std::optional<float> FixedDt;
    std::optional<int> MaxFps;
    std::optional<uint32_t> Seed;
    std::string DataDir;
    // What is only state; the data dir when that was given, else the XDG state dir.
    std::string StateDir;
    std::string AssetsDir;
    // The translations' catalogues: locale/ in the assets, else beside the program (the build folder).
    std::string LocaleDir;
    int Width = 540, Height = 960;
    std::optional<int> Scene;
    std::optional<int> Level;
    bool Autoplay = false;
    std::optional<int> Levels;
    std::string Screenshot;
    std::string DumpState;
    bool StoreScreenshots = false;
    bool Console = false;
    // The authoring command: a picture to cut into a level, where to save it, whether to add it
    // to the assets' catalogue, and the generator's parameters.
    std::string Picture;
    std::string SaveLevel;
    bool AddLevel = false;
    std::optional<int> MaxTiles;
    std::optional<int> MaxSize;
    std::optional<int> SmallestPercent;
    // A new puzzle of the photo in --picture (without --create): its difficulty step, 1 … 4.
    std::optional<int> Difficulty;
    // Packing attempts side by side; none follows the settings (and they the machine).
    std::optional<int> PackingThreads;
    std::string FrameTimes;

    bool operator==(const LaunchOptions&) const = default;
};
