#pragma once

#include <string>
#include <vector>

struct LevelListSettings;

// The levels the player has solved, kept in the preference store under "SolvedLevels" as their data
// files' packaged names, one a line, so that a level keeps its record when the catalogue grows or
// changes order. A store from before the record was kept has none; it counts the levels before the
// stored level number as solved, since the campaign is played in order.
class SolvedLevels {
public:
    static constexpr const char* kKey = "SolvedLevels";

    // progressKey: the key of the stored level number.
    SolvedLevels(const LevelListSettings& catalogue, std::string progressKey)
        : m_Catalogue(catalogue), m_ProgressKey(std::move(progressKey)) {}

    // The numbers (from 1) of the catalogue's solved levels, in play order.
    std::vector<int> Levels() const;
    bool Contains(int level) const;
    // Records the level and saves the store; a level recorded already stays once.
    void Add(int level) const;

private:
    std::vector<std::string> Files() const;
    std::string FileOf(int level) const;

    const LevelListSettings& m_Catalogue;
    std::string m_ProgressKey;
};
