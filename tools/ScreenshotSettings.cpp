/*
 * Reads the list of screenshot sizes from a settings file and checks each entry's size and folder
 * name before adding it to the result.
 */
#include "tools/ScreenshotSettings.h"

#include "engine/AssetFiles.h"
#include "engine/SettingsReader.h"
#include "engine/render/Texture2D.h"

namespace Quill::Plugins::ScreenshotTaker {

std::vector<ScreenshotSettings> ScreenshotSettings::LoadList(const std::filesystem::path& file) {
    std::vector<ScreenshotSettings> list;
    engine::SettingsReader::ReadFile(file, [&list](engine::SettingsReader& top) {
        top.ReadArray(
            "Screenshots",
            [&list](engine::SettingsReader& reader) {
                ScreenshotSettings entry;
                reader.Read("DirectoryName", entry.DirectoryName, engine::SettingsReader::Required);
                reader.Read("Width", entry.Width, engine::SettingsReader::Required);
                reader.Read("Height", entry.Height, engine::SettingsReader::Required);
                // The screenshot is drawn into a render texture of exactly this size, hence the
                // texture limit as the upper bound; zero and negative sizes are refused as well.
                reader.RequireRange("Width", entry.Width, 1, engine::Texture2D::kMaxSize);
                reader.RequireRange("Height", entry.Height, 1, engine::Texture2D::kMaxSize);
                // The name is later appended to the screenshot directory, so it must not lead out
                // of it.
                if (!engine::AssetFiles::IsSafeName(entry.DirectoryName))
                    reader.Fail(reader.FieldPath("DirectoryName"),
                                "must be a relative folder name inside the screenshot directory");
                list.push_back(entry);
            },
            engine::SettingsReader::Required);
    });
    return list;
}

} // namespace Quill::Plugins::ScreenshotTaker
