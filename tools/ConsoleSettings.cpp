/*
 * Builds the console's two file paths from the data directory and lets an optional settings file
 * override them.
 */
#include "tools/ConsoleSettings.h"

#include "engine/SettingsReader.h"

#include <string>

ConsoleSettings ConsoleSettings::Defaults(const std::filesystem::path& dataDir) {
    return {dataDir / "console" / "out.key", dataDir / "console" / "out.pzc"};
}

ConsoleSettings ConsoleSettings::Load(const std::filesystem::path& file,
                                      const std::filesystem::path& dataDir) {
    ConsoleSettings settings = Defaults(dataDir);
    // A missing file is normal and leaves the defaults.
    if (!std::filesystem::exists(file))
        return settings;
    engine::SettingsReader::ReadFile(file, [&](engine::SettingsReader& reader) {
        auto path = [&](const char* key, std::filesystem::path& target) {
            std::string text;
            reader.Read(key, text);
            // An empty text keeps the default, so each path can be overridden alone. With "data"
            // as the directory, "keys/a.key" becomes data/keys/a.key.
            if (!text.empty())
                target = dataDir / text; // an absolute path replaces the data directory
        };
        path("KeyFile", settings.KeyFile);
        path("ContainerFile", settings.ContainerFile);
    });
    return settings;
}
