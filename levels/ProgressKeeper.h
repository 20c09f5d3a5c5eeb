#pragma once

#include "engine/PersistentSingleton.h"
#include "engine/Ref.h"
#include "levels/LevelListSettings.h"
#include "levels/OwnPuzzleRequest.h"
#include "levels/TextureFromDisk.h"
#include "presentation/SessionStore.h"

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}
class RateUsController;

// Holds the level catalogue, the current level number and player name (both persisted), the picture
// cache and the session store for the whole run. The first keeper survives scene loads; a keeper
// in a reloaded scene makes it re-read the stored values and removes itself.
class ProgressKeeper : public engine::PersistentSingleton<ProgressKeeper>, public SessionStore {
public:
    explicit ProgressKeeper(std::shared_ptr<const LevelListSettings> levels = nullptr);
    // A copy carries the editor values only; the run's state stays with the surviving keeper.
    ProgressKeeper(const ProgressKeeper& other);
    ~ProgressKeeper() override;

    int CurrentLevel() const { return m_CurrentLevel; }
    const std::string& PlayerName() const { return m_PlayerName; }
    const std::vector<LevelSettings>& Levels() const { return m_Levels->Levels; }
    int AllLevelsCount() const { return static_cast<int>(m_Levels->Levels.size()); }
    const LevelSettings& CurrentLevelConfig() const;
    std::string CurrentLevelFile() const;
    std::shared_ptr<engine::Texture2D> CurrentLevelTexture();
    // After CurrentLevelTexture: whether it is the level's picture, not the blank starting texture.
    bool CurrentLevelTextureLoaded() const { return m_CachedTexture->CachedTextureLoaded(); }
    const std::shared_ptr<const LevelListSettings>& Catalogue() const { return m_Levels; }
    // The catalogue entry whose data file has this packaged name, or none.
    const LevelSettings* FindLevelByFile(const std::string& dataFile) const;
    // A level the creation mode added to the catalogue file joins the catalogue of this run.
    void AppendLevel(const LevelSettings& level);

    void SetSessionData(const std::string& contentName, std::any content) override;
    std::any GetSessionData(const std::string& contentName) const override;
    // Debug mode as last switched, kept in the session store so that a reload keeps it; none when it
    // was never kept.
    void KeepDebugMode(bool debugMode);
    std::optional<bool> KeptDebugMode() const;

    void SetPlayerName(const std::string& name);
    // Records the current level as solved, for the gallery of solved pictures.
    void RecordCurrentLevelSolved();
    // The numbers of the solved levels, in play order.
    std::vector<int> SolvedLevelNumbers() const;
    bool IsSolved(int level) const;
    // The level's picture, made small, for a thumbnail; a blank texture when it cannot be read.
    std::shared_ptr<engine::Texture2D> LevelThumbnail(int level, int size) const;
    // Plays a level again without moving the stored level number: once it is won (or skipped), the
    // next reload goes back to the level the campaign stands at.
    void ReplayLevel(int level);
    bool IsReplaying() const { return m_ReplayLevel != 0; }
    // The stored level number, which a replay leaves alone.
    int CampaignLevel() const { return ReadStoredLevel(); }
    // Stores the number of the level that follows; during a replay, ends the replay instead.
    void OnLevelComplete();
    // After an own puzzle, the campaign's level goes on.
    void MoveToNextLevel();
    void RestartSameLevel() { ReloadScene(); }
    void DebugMoveToNextLevel();
    void DebugMoveToPrevLevel();
    void ResetProgress();
    // Stores the level number and reloads the scene on it.
    void PlayLevel(int level) { StoreLevelAndReload(level); }

    // The player's own puzzles (MyPuzzles) play like levels without moving the level number.
    // Reloads the scene on the puzzle of that id.
    void PlayOwnPuzzle(const std::string& id);
    // The own puzzle being played, or empty on the campaign's levels.
    const std::string& OwnPuzzle() const { return m_OwnPuzzle; }
    bool IsPlayingOwnPuzzle() const { return !m_OwnPuzzle.empty(); }
    // Reloads the scene to make the puzzle: it starts with an empty board that the maker cuts.
    void MakeOwnPuzzle(OwnPuzzleRequest request);
    // The puzzle being made, or none.
    const OwnPuzzleRequest* PuzzleBeingMade() const {
        return m_PuzzleBeingMade ? &*m_PuzzleBeingMade : nullptr;
    }
    // Drops the puzzle being made and reloads the scene on what was played before.
    void CancelMakingPuzzle();
    // After a puzzle was made and saved: plays it.
    void FinishMakingPuzzle(const std::string& id);

    RateUsController* GetRateUsController() const { return m_RateUsController.get(); }

protected:
    void Awake() override;
    void ReloadScene();

private:
    // The stored level number, read as 1 when it is below 1.
    int ReadStoredLevel() const;
    void InitializeForLifetime();
    void InitializeForLevel();
    int CatalogueIndex() const;
    void StoreLevelAndReload(int level);
    void EndReplay();

    std::shared_ptr<const LevelListSettings> m_Levels;
    int m_CurrentLevel = 1;
    std::string m_ProgressKey = "LevelNum";
    std::string m_PlayerNameKey = "PlayerName";
    std::string m_PlayerName;
    std::unique_ptr<RateUsController> m_RateUsController;
    std::unique_ptr<TextureFromDisk> m_CachedTexture = std::make_unique<TextureFromDisk>();
    std::map<std::string, std::any> m_SessionData;
    // The level played again, 0 for none; ending, once it is won, at the next reload.
    int m_ReplayLevel = 0;
    bool m_ReplayEnding = false;
    std::string m_OwnPuzzle;
    std::optional<OwnPuzzleRequest> m_PuzzleBeingMade;
    LevelSettings m_OwnPuzzleConfig;
};
