#include "app/LateLoaderScene.h"

#include "app/GameAssets.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "services/AnalyticsManager.h"
#include "services/CloudAnalyticsMicrosystem.h"
#include "services/DebugAnalyticsMicrosystem.h"
#include "services/RemoteConfigManager.h"
#include "shell/AudioManager.h"

using engine::SceneObject;

namespace {

// Music on the first source, effects on the pool after it; the dragging source sits on a child so
// that it stays out of the pool.
void MakeAudioManager(const std::shared_ptr<AudioSettings>& settings) {
    constexpr int kPoolSize = 6;
    constexpr float kMusicVolume = 0.6f;
    SceneObject* object = SceneObject::Create("AudioManager");
    auto* music = object->AddComponent<engine::AudioSource>();
    music->SetLoop(true);
    music->SetVolume(kMusicVolume);
    for (int i = 0; i < kPoolSize; ++i)
        object->AddComponent<engine::AudioSource>();
    SceneObject* dragging = SceneObject::Create("DraggingSound", &object->GetTransform());
    auto* manager = object->AddComponent<AudioManager>();
    if (settings)
        manager->Settings = settings;
    manager->SetDraggingSource(dragging->AddComponent<engine::AudioSource>());
}

// The logging provider first, then the cloud one, whose dependency check the other services wait for.
void MakeAnalyticsManager() {
    SceneObject* object = SceneObject::Create("AnalyticsManager");
    object->AddComponent<AnalyticsManager>();
    object->AddComponent<DebugAnalyticsMicrosystem>();
    object->AddComponent<CloudAnalyticsMicrosystem>();
}

} // namespace

void LateLoaderScene::Build(const GameAssets& assets) {
    MakeAudioManager(assets.Audio);
    MakeAnalyticsManager();
    SceneObject::Create("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
}
