/*
 * Builds scenes from registered builders and replaces the active one, either at once or through a
 * queue of requests. BeginFrame raises the front request to 0.9 and EndFrame activates it, at most
 * one per frame; both paths end in Activate.
 */
#include "engine/SceneManager.h"

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

std::map<int, SceneManager::Registration> SceneManager::s_Registered;
std::deque<SceneManager::Request> SceneManager::s_Requests;
std::unique_ptr<Scene> SceneManager::s_Active;

void SceneManager::Register(int buildIndex, std::string name, SceneBuilder builder) {
    s_Registered[buildIndex] = {std::move(name), std::move(builder)};
}

bool SceneManager::IsRegistered(int buildIndex) {
    return s_Registered.contains(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (!IsRegistered(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    s_Requests.push_back({buildIndex, operation});
    return operation;
}

bool SceneManager::LoadSceneNow(int buildIndex) {
    if (!IsRegistered(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        return false;
    }
    Activate(buildIndex);
    return true;
}

Scene& SceneManager::PersistentScene() {
    static Scene persistent(-1, "DontDestroyOnLoad");
    return persistent;
}

Scene& SceneManager::SceneForNewObjects() {
    if (!s_Active)
        s_Active = std::make_unique<Scene>(-2, "Untitled");
    return *s_Active;
}

void SceneManager::BeginFrame() {
    // Just the front request advances. One made during frame 5 gets 0.9 at the start of frame 6
    // and can activate when that frame ends; the one behind it starts in frame 7.
    if (!s_Requests.empty() && s_Requests.front().Operation->Progress() < 0.9f)
        s_Requests.front().Operation->SetProgress(0.9f);
}

void SceneManager::EndFrame() {
    if (s_Requests.empty())
        return;
    Request& head = s_Requests.front();
    if (head.Operation->Progress() < 0.9f || !head.Operation->AllowSceneActivation())
        return;
    // Copied and removed before the builder runs, so loads the builder requests queue up normally
    // and the operation stays alive for Complete.
    Request request = head;
    s_Requests.pop_front();
    Activate(request.BuildIndex);
    request.Operation->Complete();
}

void SceneManager::Activate(int buildIndex) {
    World& world = World::Get();
    if (s_Active) {
        // Objects hold plain pointers to their scene, so they go before it does.
        world.DestroyScene(*s_Active);
        s_Active.reset();
    }
    // A copy: a builder may register scenes itself.
    Registration registration = s_Registered.at(buildIndex);
    // Set before the builder runs, because new objects without a parent are placed in the active
    // scene.
    s_Active = std::make_unique<Scene>(buildIndex, registration.Name);
    world.HoldAwake();
    registration.Builder(*s_Active);
    world.ReleaseAwake();
}

void SceneManager::Reset() {
    s_Requests.clear();
    s_Active.reset();
}

void SceneManager::ClearRegistrations() {
    s_Registered.clear();
}

} // namespace engine
