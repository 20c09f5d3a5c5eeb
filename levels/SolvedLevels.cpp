/*
 * Turns the solved-level record in the preference store into level numbers and back. Files is the
 * one place that reads it: it yields the stored names or, where there is no record, names derived
 * from the stored level number. Levels, Contains and Add compare catalogue names with that list.
 * Add writes the whole list back, so the first new entry also puts the derived levels on record.
 */
#include "levels/SolvedLevels.h"

#include "engine/Preferences.h"
#include "levels/LevelListSettings.h"

#include <algorithm>
#include <sstream>

namespace {

// Stands for a record that is not there, or is not text.
constexpr const char* kNone = "\x01";

} // namespace

std::string SolvedLevels::FileOf(int level) const {
    // A number outside the catalogue gives an empty name, which Add refuses to store.
    if (level < 1 || level > static_cast<int>(m_Catalogue.Levels.size()))
        return {};
    return m_Catalogue.DataPathPrefix + m_Catalogue.Levels[static_cast<size_t>(level - 1)].DataFilename;
}

std::vector<std::string> SolvedLevels::Files() const {
    std::vector<std::string> files;
    const std::string stored = engine::Preferences::GetString(kKey, kNone);
    if (stored == kNone) {
        // A stored number of 4 counts levels 1 to 3 as solved; the default of 1 counts none.
        const int reached = engine::Preferences::GetInt(m_ProgressKey, 1);
        for (int level = 1; level < reached && level <= static_cast<int>(m_Catalogue.Levels.size()); ++level)
            files.push_back(FileOf(level));
        return files;
    }
    std::istringstream lines(stored);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            files.push_back(line);
    return files;
}

std::vector<int> SolvedLevels::Levels() const {
    const std::vector<std::string> files = Files();
    std::vector<int> levels;
    // Names on record that the catalogue lacks are passed over here, yet Add keeps them.
    for (int level = 1; level <= static_cast<int>(m_Catalogue.Levels.size()); ++level)
        if (std::find(files.begin(), files.end(), FileOf(level)) != files.end())
            levels.push_back(level);
    return levels;
}

bool SolvedLevels::Contains(int level) const {
    const std::vector<std::string> files = Files();
    return std::find(files.begin(), files.end(), FileOf(level)) != files.end();
}

void SolvedLevels::Add(int level) const {
    const std::string file = FileOf(level);
    std::vector<std::string> files = Files();
    if (file.empty() || std::find(files.begin(), files.end(), file) != files.end())
        return;
    files.push_back(file);
    std::string text;
    for (const std::string& name : files)
        text += name + "\n";
    engine::Preferences::SetString(kKey, text);
    engine::Preferences::Save();
}
