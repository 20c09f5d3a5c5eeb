// The level catalogue names the files the game opens: any bytes must give a catalogue whose every
// path stays inside the assets, or a SettingsError that names the file.
#include "engine/AssetFiles.h"
#include "engine/BoundedFile.h"
#include "engine/Log.h"
#include "engine/SettingsError.h"
#include "levels/LevelListSettings.h"
#include "support/FuzzFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleEnabled(false);
    auto file = WriteFuzzFile(data, size, "levels.json");
    LevelListSettings catalogue;
    try {
        catalogue = LevelListSettings::Load(file);
    } catch (const engine::SettingsError& error) {
        if (std::string(error.what()).find(file.string()) == std::string::npos)
            std::abort();
        return 0;
    }
    if (catalogue.Levels.empty())
        std::abort();
    // The scratch folder holds no assets: every read must be refused or miss, never escape it.
    engine::AssetFiles::SetRoot(file.parent_path() / "assets");
    for (const LevelSettings& level : catalogue.Levels) {
        for (const std::string& path : {catalogue.TexturePathPrefix + level.TextureFilename,
                                        catalogue.DataPathPrefix + level.DataFilename}) {
            if (!engine::AssetFiles::IsSafeName(path))
                std::abort();
            if (engine::AssetFiles::ReadBytes(path, engine::BoundedFile::kLevelDataLimit))
                std::abort();
        }
        if (!level.TextureFilename.ends_with(".jpg") || !level.DataFilename.ends_with(".txt"))
            std::abort();
    }
    return 0;
}
