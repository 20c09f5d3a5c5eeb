#include "levels/ProgressKeeper.h"

#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/render/Texture2D.h"
#include "presentation/BackgroundController.h"
#include "services/RateUsController.h"

ProgressKeeper::ProgressKeeper(std::shared_ptr<const LevelListSettings> levels)
    : m_Levels(std::move(levels)) {}

ProgressKeeper::ProgressKeeper(const ProgressKeeper& other)
    : PersistentSingleton(other), m_Levels(other.m_Levels) {}

ProgressKeeper::~ProgressKeeper() = default;

// A later copy first makes the surviving keeper re-read the stored values.
void ProgressKeeper::Awake() {
    if (ProgressKeeper* survivor = Instance()) {
        survivor->InitializeForLevel();
        ClaimInstance();
        return;
    }
    ClaimInstance();
    InitializeForLifetime();
    InitializeForLevel();
}

void ProgressKeeper::InitializeForLifetime() {
    m_CurrentLevel = engine::Preferences::GetInt(m_ProgressKey, 1);
    m_RateUsController = std::make_unique<RateUsController>(this);
}

void ProgressKeeper::InitializeForLevel() {
    m_CurrentLevel = engine::Preferences::GetInt(m_ProgressKey, 1);
    m_PlayerName = engine::Preferences::GetString(m_PlayerNameKey, "");
    if (m_CurrentLevel == 8 && m_RateUsController)
        m_RateUsController->ShowRateUsDialog();
}

int ProgressKeeper::CatalogueIndex() const {
    return (m_CurrentLevel - 1) % AllLevelsCount();
}

const LevelSettings& ProgressKeeper::CurrentLevelConfig() const {
    return m_Levels->Levels[static_cast<size_t>(CatalogueIndex())];
}

std::string ProgressKeeper::CurrentLevelFile() const {
    return m_Levels->DataPathPrefix + CurrentLevelConfig().DataFilename;
}

std::shared_ptr<engine::Texture2D> ProgressKeeper::CurrentLevelTexture() {
    return m_CachedTexture->GetTexture(m_Levels->TexturePathPrefix + CurrentLevelConfig().TextureFilename);
}

void ProgressKeeper::SetSessionData(const std::string& contentName, std::any content) {
    m_SessionData[contentName] = std::move(content);
}

std::any ProgressKeeper::GetSessionData(const std::string& contentName) const {
    auto found = m_SessionData.find(contentName);
    return found == m_SessionData.end() ? std::any() : found->second;
}

void ProgressKeeper::SetPlayerName(const std::string& name) {
    m_PlayerName = name;
    engine::Preferences::SetString(m_PlayerNameKey, name);
}

void ProgressKeeper::OnLevelComplete() {
    int next = m_CurrentLevel + 1;
    engine::Preferences::SetInt(m_ProgressKey, next <= AllLevelsCount() ? next : 1);
    engine::Preferences::Save();
}

void ProgressKeeper::DebugMoveToNextLevel() {
    int count = AllLevelsCount();
    StoreLevelAndReload((m_CurrentLevel + count) % count + 1);
}

void ProgressKeeper::DebugMoveToPrevLevel() {
    int count = AllLevelsCount();
    StoreLevelAndReload((m_CurrentLevel + count - 2) % count + 1);
}

void ProgressKeeper::StoreLevelAndReload(int level) {
    m_CurrentLevel = level;
    engine::Preferences::SetInt(m_ProgressKey, level);
    engine::Preferences::Save();
    ReloadScene();
}

void ProgressKeeper::ResetProgress() {
    m_CurrentLevel = 1;
    engine::Preferences::SetInt(m_ProgressKey, 1);
    m_PlayerName.clear();
    engine::Preferences::SetString(m_PlayerNameKey, "");
    ReloadScene();
}

void ProgressKeeper::ReloadScene() {
    if (BackgroundController* background = BackgroundController::ActiveInstance())
        background->SaveStateBeforeReload();
    if (engine::Scene* active = engine::SceneManager::ActiveScene())
        engine::SceneManager::LoadSceneAsync(active->BuildIndex());
}
