#pragma once

#include "engine/AsyncOperation.h"
#include "engine/Scene.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

// Builds the objects of a scene; runs with Awake held, so fields are wired before components wake.
using SceneBuilder = std::function<void(Scene&)>;

// Scenes by build index, built by code. Loads are asynchronous and single-mode: the loaded scene
// replaces every loaded scene; only objects marked to survive scene loads stay. A requested load
// reaches 0.9 at the start of the next frame and activates at the end of the first frame in which
// activation is allowed; loads queue behind one another.
class SceneManager {
public:
    static void Register(int buildIndex, std::string name, SceneBuilder builder);
    static bool IsRegistered(int buildIndex);
    // Starts a load; null (with an error logged) for an unknown build index.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Replaces the loaded scenes at once; used at start-up.
    static bool LoadSceneNow(int buildIndex);

    static Scene* ActiveScene() { return s_Active.get(); }
    static Scene& PersistentScene();
    // Where a new object goes: the active scene, or a default one before any scene is loaded.
    static Scene& SceneForNewObjects();

    // Called by the frame loop.
    static void BeginFrame();
    static void EndFrame();
    // Forgets loaded scenes and pending loads (not registrations); tests.
    static void Reset();
    static void ClearRegistrations();

private:
    struct Registration {
        std::string Name;
        SceneBuilder Builder;
    };
    struct Request {
        int BuildIndex;
        std::shared_ptr<AsyncOperation> Operation;
    };
    static void Activate(int buildIndex);

    static std::map<int, Registration> s_Registered;
    static std::deque<Request> s_Requests;
    static std::unique_ptr<Scene> s_Active;
};

} // namespace engine
