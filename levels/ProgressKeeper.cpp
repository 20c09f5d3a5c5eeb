/*
 * Decides what the scene plays and carries that choice across reloads. The campaign's level number
 * lives in Preferences, while a replay, an own puzzle or a puzzle being made lives in members of
 * the surviving keeper. Methods that change the choice do so first and then call ReloadScene;
 * Awake in the reloaded scene has the survivor work out its level again. An own puzzle takes
 * precedence over the level number wherever the current settings, file or picture are asked for.
 * OnLevelComplete only prepares what follows, and MoveToNextLevel does the reload.
 */
#include "levels/ProgressKeeper.h"

#include "levels/LevelLayoutFile.h"
#include "levels/MyPuzzles.h"
#include "levels/SolvedLevels.h"

#include "engine/ListenerSlot.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/render/Texture2D.h"
#include "presentation/BackgroundController.h"
#include "services/RateUsController.h"

#include <algorithm>

namespace {

// The session store's name for the kept debug mode.
constexpr const char* kDebugModeKey = "DebugMode";

} // namespace

ProgressKeeper::ProgressKeeper(std::shared_ptr<const LevelListSettings> levels)
    : m_Levels(std::move(levels)) {
    // Behind a photo of any colours.
    m_OwnPuzzleConfig.BackgroundColor = {0.08f, 0.09f, 0.12f, 1};
}

// Members not listed take their default values, so the copy gets its own new texture cache and
// empty session data.
ProgressKeeper::ProgressKeeper(const ProgressKeeper& other)
    : PersistentSingleton(other), m_Levels(other.m_Levels), m_OwnPuzzleConfig(other.m_OwnPuzzleConfig) {}

// Defined here, where RateUsController is a complete type, as the destructor of its unique_ptr
// requires.
ProgressKeeper::~ProgressKeeper() = default;

// A later copy first makes the surviving keeper re-read the stored values.
void ProgressKeeper::Awake() {
    if (ProgressKeeper* survivor = Instance()) {
        survivor->InitializeForLevel();
        ClaimInstance();
        return;
    }
    ClaimInstance();
    engine::ListenerSlot<SessionStore>::Set(*this);
    // Must come before InitializeForLevel, which may need the rating controller at once.
    InitializeForLifetime();
    InitializeForLevel();
}

// The store is outside input: a hand edit or an older build may leave any integer there.
int ProgressKeeper::ReadStoredLevel() const {
    return std::max(1, engine::Preferences::GetInt(m_ProgressKey, 1));
}

void ProgressKeeper::InitializeForLifetime() {
    m_CurrentLevel = ReadStoredLevel();
    m_RateUsController = std::make_unique<RateUsController>(this);
}

void ProgressKeeper::InitializeForLevel() {
    // A finished replay is cleared before the level is chosen; otherwise the replayed level would
    // load again in place of the campaign's.
    if (m_ReplayEnding)
        EndReplay();
    m_CurrentLevel = IsReplaying() ? m_ReplayLevel : ReadStoredLevel();
    m_PlayerName = engine::Preferences::GetString(m_PlayerNameKey, "");
    // Tested at each scene load, so restarting or replaying level 8 asks for the dialog again.
    if (m_CurrentLevel == 8 && m_RateUsController)
        m_RateUsController->ShowRateUsDialog();
}

int ProgressKeeper::CatalogueIndex() const {
    // Wraps numbers beyond the catalogue: with 20 levels, 23 gives (23 - 1) % 20 = 2, the third
    // level. Needs at least one level, and a number of 1 or more, which ReadStoredLevel ensures
    // for stored ones.
    return (m_CurrentLevel - 1) % AllLevelsCount();
}

const LevelSettings& ProgressKeeper::CurrentLevelConfig() const {
    if (IsPlayingOwnPuzzle())
        return m_OwnPuzzleConfig;
    return m_Levels->Levels[static_cast<size_t>(CatalogueIndex())];
}

std::string ProgressKeeper::CurrentLevelFile() const {
    if (IsPlayingOwnPuzzle())
        return MyPuzzles::kNamePrefix + m_OwnPuzzle + ".txt";
    return m_Levels->DataPathPrefix + CurrentLevelConfig().DataFilename;
}

std::shared_ptr<engine::Texture2D> ProgressKeeper::CurrentLevelTexture() {
    if (IsPlayingOwnPuzzle())
        return m_CachedTexture->GetTexture(MyPuzzles::kNamePrefix + m_OwnPuzzle + ".jpg");
    return m_CachedTexture->GetTexture(m_Levels->TexturePathPrefix + CurrentLevelConfig().TextureFilename);
}

// The result points into the current catalogue. AppendLevel replaces that catalogue, so do not
// keep the pointer across such a call.
const LevelSettings* ProgressKeeper::FindLevelByFile(const std::string& dataFile) const {
    for (const LevelSettings& level : m_Levels->Levels)
        if (m_Levels->DataPathPrefix + level.DataFilename == dataFile)
            return &level;
    return nullptr;
}

// The settings are shared with the scenes' builders, so the catalogue grows as a copy.
void ProgressKeeper::AppendLevel(const LevelSettings& level) {
    auto grown = std::make_shared<LevelListSettings>(m_Levels ? *m_Levels : LevelListSettings{});
    grown->Levels.push_back(level);
    m_Levels = std::move(grown);
}

void ProgressKeeper::SetSessionData(const std::string& contentName, std::any content) {
    m_SessionData[contentName] = std::move(content);
}

std::any ProgressKeeper::GetSessionData(const std::string& contentName) const {
    auto found = m_SessionData.find(contentName);
    return found == m_SessionData.end() ? std::any() : found->second;
}

void ProgressKeeper::KeepDebugMode(bool debugMode) {
    SetSessionData(kDebugModeKey, debugMode);
}

std::optional<bool> ProgressKeeper::KeptDebugMode() const {
    const std::any kept = GetSessionData(kDebugModeKey);
    // This form of any_cast gives null rather than throwing, both when nothing was kept and when
    // the value is not a bool.
    if (const bool* debugMode = std::any_cast<bool>(&kept))
        return *debugMode;
    return std::nullopt;
}

void ProgressKeeper::SetPlayerName(const std::string& name) {
    m_PlayerName = name;
    engine::Preferences::SetString(m_PlayerNameKey, name);
}

void ProgressKeeper::RecordCurrentLevelSolved() {
    // The gallery holds the campaign's pictures; the player's own are in My puzzles.
    if (IsPlayingOwnPuzzle())
        return;
    // Solved levels count from 1. Going through the index also brings large numbers into range:
    // with 20 levels, 23 is recorded as 3.
    SolvedLevels(*m_Levels, m_ProgressKey).Add(CatalogueIndex() + 1);
}

std::vector<int> ProgressKeeper::SolvedLevelNumbers() const {
    return SolvedLevels(*m_Levels, m_ProgressKey).Levels();
}

bool ProgressKeeper::IsSolved(int level) const {
    return SolvedLevels(*m_Levels, m_ProgressKey).Contains(level);
}

std::shared_ptr<engine::Texture2D> ProgressKeeper::LevelThumbnail(int level, int size) const {
    if (level < 1 || level > AllLevelsCount())
        return nullptr;
    const LevelSettings& config = m_Levels->Levels[static_cast<size_t>(level - 1)];
    return TextureFromDisk::LoadThumbnail(m_Levels->TexturePathPrefix + config.TextureFilename, size);
}

void ProgressKeeper::ReplayLevel(int level) {
    if (level < 1 || level > AllLevelsCount())
        return;
    // Dropped because an own puzzle would otherwise hide the replayed level.
    m_OwnPuzzle.clear();
    m_ReplayLevel = level;
    m_ReplayEnding = false;
    m_CurrentLevel = level;
    ReloadScene();
}

void ProgressKeeper::EndReplay() {
    m_ReplayLevel = 0;
    m_ReplayEnding = false;
}

// Compared before adding, so that the highest level number wraps to 1 instead of overflowing.
void ProgressKeeper::OnLevelComplete() {
    if (IsPlayingOwnPuzzle())
        return;
    if (IsReplaying()) {
        // Only marked here: the replayed level stays current until InitializeForLevel runs at the
        // next reload.
        m_ReplayEnding = true;
        return;
    }
    // With 20 levels, 19 stores 20 and 20 stores 1. m_CurrentLevel itself changes only when the
    // reload reads the number back.
    engine::Preferences::SetInt(m_ProgressKey, m_CurrentLevel < AllLevelsCount() ? m_CurrentLevel + 1 : 1);
    engine::Preferences::Save();
}

// (n + L) mod L and (n + L - 2) mod L, with n reduced first so that no sum overflows.
void ProgressKeeper::DebugMoveToNextLevel() {
    int count = AllLevelsCount();
    // With 20 levels, 19 goes to 20, and 20 goes to 20 % 20 + 1 = 1.
    StoreLevelAndReload(m_CurrentLevel % count + 1);
}

void ProgressKeeper::DebugMoveToPrevLevel() {
    int count = AllLevelsCount();
    // With 20 levels, 1 goes to (1 + 18) % 20 + 1 = 20, and 20 goes to (0 + 18) % 20 + 1 = 19.
    StoreLevelAndReload((m_CurrentLevel % count + count - 2) % count + 1);
}

// Does not advance the number itself; OnLevelComplete must have stored it before.
void ProgressKeeper::MoveToNextLevel() {
    m_OwnPuzzle.clear();
    ReloadScene();
}

void ProgressKeeper::PlayOwnPuzzle(const std::string& id) {
    EndReplay();
    m_OwnPuzzle = id;
    // Without this the reloaded scene would find the request again and make another puzzle instead
    // of playing this one.
    m_PuzzleBeingMade.reset();
    ReloadScene();
}

void ProgressKeeper::MakeOwnPuzzle(OwnPuzzleRequest request) {
    // The replay and own puzzle members are left alone, so that CancelMakingPuzzle can return to
    // them.
    m_PuzzleBeingMade = std::move(request);
    ReloadScene();
}

void ProgressKeeper::CancelMakingPuzzle() {
    m_PuzzleBeingMade.reset();
    ReloadScene();
}

void ProgressKeeper::FinishMakingPuzzle(const std::string& id) {
    PlayOwnPuzzle(id);
}

// Unlike ReplayLevel, this moves the campaign. The number is stored before the reload because
// InitializeForLevel reads it from there.
void ProgressKeeper::StoreLevelAndReload(int level) {
    EndReplay();
    m_OwnPuzzle.clear();
    m_CurrentLevel = level;
    engine::Preferences::SetInt(m_ProgressKey, level);
    engine::Preferences::Save();
    ReloadScene();
}

// Session data, such as the kept debug mode, is not touched.
void ProgressKeeper::ResetProgress() {
    EndReplay();
    m_OwnPuzzle.clear();
    m_CurrentLevel = 1;
    engine::Preferences::SetInt(m_ProgressKey, 1);
    m_PlayerName.clear();
    engine::Preferences::SetString(m_PlayerNameKey, "");
    engine::Preferences::SetString(SolvedLevels::kKey, "");
    // Back at the start, level 1 starts afresh too.
    LevelLayoutFile::Forget();
    ReloadScene();
}

// Callers set their members first, since the next Awake works from them. With no active scene
// nothing loads, and the changes simply stay.
void ProgressKeeper::ReloadScene() {
    if (BackgroundController* background = BackgroundController::ActiveInstance())
        background->SaveStateBeforeReload();
    if (engine::Scene* active = engine::SceneManager::ActiveScene())
        engine::SceneManager::LoadSceneAsync(active->BuildIndex());
}
