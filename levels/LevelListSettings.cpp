/*
 * Reads the level catalogue and refuses it at the first bad entry. Load takes the two path
 * prefixes, then passes each level entry to ReadLevel, which joins prefix and name to check the
 * resulting path. Failed checks go to the reader's Fail with the key concerned.
 */
#include "levels/LevelListSettings.h"
#include "engine/AssetFiles.h"

#include "engine/SettingsReader.h"
#include "levels/LevelDataFile.h"

namespace {

// Blank names would pass validation as ".jpg" / ".txt", so they are refused before it.
void RequireName(const engine::SettingsReader& reader, const char* key, const std::string& name) {
    // True for an empty name as well as for one of white space only.
    if (name.find_first_not_of(" \t\r\n\v\f") == std::string::npos)
        reader.Fail(reader.FieldPath(key), "must name a file");
}

void RequireSafePath(const engine::SettingsReader& reader, const char* key, const std::string& path) {
    if (!engine::AssetFiles::IsSafeName(path))
        reader.Fail(reader.FieldPath(key), "\"" + path + "\" is not a relative path inside the assets");
}

LevelSettings ReadLevel(engine::SettingsReader& reader, const LevelListSettings& list) {
    LevelSettings level;
    reader.Read("TextureFilename", level.TextureFilename, engine::SettingsReader::Required);
    reader.Read("DataFilename", level.DataFilename, engine::SettingsReader::Required);
    reader.Read("BackgroundColor", level.BackgroundColor);
    RequireName(reader, "TextureFilename", level.TextureFilename);
    RequireName(reader, "DataFilename", level.DataFilename);
    level.Validate();
    // Checked after Validate, to see the name as Validate leaves it, and with the prefix, because
    // that can change where the path leads. The stored name stays without the prefix.
    RequireSafePath(reader, "TextureFilename", list.TexturePathPrefix + level.TextureFilename);
    RequireSafePath(reader, "DataFilename", list.DataPathPrefix + level.DataFilename);
    return level;
}

} // namespace

LevelListSettings LevelListSettings::Load(const std::filesystem::path& file) {
    LevelListSettings list;
    engine::SettingsReader::ReadFile(file, [&](engine::SettingsReader& reader) {
        // The prefixes must be read before "Levels": ReadLevel uses them while the array is being
        // read.
        reader.Read("TexturePathPrefix", list.TexturePathPrefix);
        reader.Read("DataPathPrefix", list.DataPathPrefix);
        int count = reader.ReadArray(
            "Levels", [&](engine::SettingsReader& entry) { list.Levels.push_back(ReadLevel(entry, list)); },
            engine::SettingsReader::Required);
        if (count == 0)
            reader.Fail("Levels", "the catalogue needs at least one level");
    });
    return list;
}
