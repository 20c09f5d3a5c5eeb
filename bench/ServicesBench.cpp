// The online services' cost on the main thread: one analytics report through the manager to the
// cloud provider's outbox, and a game frame while the store accepts connections but never answers,
// side by side with the same frame with the services off.
#include "app/GameAssets.h"
#include "app/LateLoaderScene.h"
#include "app/MainScene.h"
#include "engine/Application.h"
#include "engine/AssetFiles.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/platform/Display.h"
#include "services/AnalyticsManager.h"
#include "services/CloudAnalyticsMicrosystem.h"
#include "services/CloudServices.h"
#include "services/DebugAnalyticsMicrosystem.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Answers the first request (the dependency check's HEAD) with 200, then accepts every connection
// and never answers: the services start, and every later request hangs until its timeout.
class HangingStore {
public:
    // A failed bind or listen is kept in m_Ok instead of being thrown, so the caller has to ask
    // Ok(). The thread starts last because Serve reads m_Listener and m_Ok; when m_Ok is false it
    // returns at once.
    explicit HangingStore(int port) {
        m_Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(m_Listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_Ok = ::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
               ::listen(m_Listener, 64) == 0;
        m_Thread = std::thread([this] { Serve(); });
    }
    // The join has to come before the closing loop, because Serve appends to m_Clients without a
    // lock. Serve looks at m_Stop between polls, so an idle thread ends within about 20 ms.
    ~HangingStore() {
        m_Stop = true;
        m_Thread.join();
        for (int client : m_Clients)
            ::close(client);
        ::close(m_Listener);
    }
    bool Ok() const { return m_Ok; }

private:
    void Serve() {
        bool answered = false;
        while (!m_Stop && m_Ok) {
            pollfd fd{m_Listener, POLLIN, 0};
            // The 20 ms timeout brings the loop back to m_Stop; waiting in accept alone would
            // leave the destructor's join stuck when no client comes.
            if (::poll(&fd, 1, 20) <= 0)
                continue;
            const int client = ::accept(m_Listener, nullptr, nullptr);
            if (client < 0)
                continue;
            // The socket is kept open until the destructor runs. Closing it here would end the
            // client's request early instead of leaving it to hang.
            m_Clients.push_back(client);
            if (answered)
                continue;
            char buffer[4096];
            ::recv(client, buffer, sizeof buffer, 0);
            // The zero Content-Length tells the client that the answer is complete although the
            // connection stays open. The send leaves out the string's terminating zero.
            static const char ok[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
            ::send(client, ok, sizeof ok - 1, MSG_NOSIGNAL);
            answered = true;
        }
    }
    int m_Listener = -1;
    bool m_Ok = false;
    std::vector<int> m_Clients;
    // Written by the destroying thread while Serve reads it, hence atomic.
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

constexpr int kHangingStorePort = 18119;

// With hanging false the S3 fields and the upload limits keep their defaults, which is what
// BM_GameFrame uses for its run without services. The exit flush time is zero in both cases.
ServicesSettings Settings(bool hanging) {
    ServicesSettings settings;
    if (hanging) {
        settings.S3.Endpoint = "http://127.0.0.1:" + std::to_string(kHangingStorePort);
        settings.S3.Bucket = "fragmora";
        settings.S3.AccessKey = "bench:bench";
        settings.S3.SecretKey = "bench";
        settings.UploadIntervalSeconds = 0.05f;
        settings.BatchEvents = 20;
    }
    settings.ExitFlushSeconds = 0;
    return settings;
}

// Deletes whatever an earlier run left under this name, so stored files cannot carry over into the
// measurement. Two directories in use at once need different names, since a second call would wipe
// the first.
fs::path FreshDir(const char* name) {
    const fs::path dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Frames until the dependency check has ended.
void AwaitCheck() {
    // Gives up after 500 rounds, at least a second of sleeping, and does not report which way it
    // ended; callers that need the service check ServiceIsReady afterwards. The sleep gives the
    // connection and the store's thread real time to progress, whatever time step Tick is given.
    for (int i = 0; i < 500 && CloudAnalyticsMicrosystem::ServiceStatus() == CloudServiceStatus::Pending;
         ++i) {
        engine::Application::Tick(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    engine::Application::Tick(0.016f);
}

void BM_ReportLevelEndedToTheOutbox(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    // Listening before the services are configured, so their first request finds the store. As a
    // local it is destroyed on return, after Shutdown, so the connections stay open while the
    // services stop.
    HangingStore store(kHangingStorePort);
    CloudAnalyticsMicrosystem::ResetServiceState();
    CloudServices::Configure(Settings(true), FreshDir("fragmora-bench-report"));
    engine::SceneObject* object = engine::SceneObject::Create("AnalyticsManager");
    auto* manager = object->AddComponent<AnalyticsManager>();
    object->AddComponent<CloudAnalyticsMicrosystem>();
    AwaitCheck();
    // After SkipWithError the timed loop does not run, but the clean-up below it still does.
    if (!store.Ok() || !CloudAnalyticsMicrosystem::ServiceIsReady())
        state.SkipWithError((std::string("the cloud provider did not become ready: ") +
                             CloudServiceStatusName(CloudAnalyticsMicrosystem::ServiceStatus()))
                                .c_str());
    // No Tick runs inside the loop, so the figure is the cost of the reporting call itself,
    // without any frame work.
    for (auto _ : state)
        manager->ReportGameplayEnded(12, 1000000, 34, "levels/level_12.txt");
    engine::World::Get().Reset();
    CloudServices::Shutdown();
    // The service state is static and outlives this function, so it is reset here as well as at
    // the start; the next benchmark in the process must not inherit this store's status.
    CloudAnalyticsMicrosystem::ResetServiceState();
}
BENCHMARK(BM_ReportLevelEndedToTheOutbox)->Unit(benchmark::kMicrosecond);

// Rendering is part of a frame: one headless display for the whole run.
engine::Display& HeadlessDisplay() {
    // Open runs on the first call only; the run with the other argument draws to the same display.
    static std::unique_ptr<engine::Display> display =
        engine::Display::Open(engine::GraphicsMode::Headless, 540, 960);
    return *display;
}

// One frame of the first level, with a custom event reported every frame; argument 1: the store
// hangs, 0: no services.
void BM_GameFrame(benchmark::State& state) {
    const bool hanging = state.range(0) == 1;
    engine::Log::SetConsoleEnabled(false);
    const fs::path assetsDir = FRAGMORA_SOURCE_DIR "/assets";
    engine::AssetFiles::SetRoot(assetsDir);
    engine::Preferences::Open(FreshDir("fragmora-bench-frame-prefs"));
    engine::Preferences::SetInt("LevelNum", 1);
    // Stays empty for argument 0, so nothing listens on the port in the run without services.
    std::optional<HangingStore> store;
    if (hanging)
        store.emplace(kHangingStorePort);
    CloudAnalyticsMicrosystem::ResetServiceState();
    CloudServices::Configure(Settings(hanging), FreshDir("fragmora-bench-frame"));
    GameAssets assets = GameAssets::Load(assetsDir);
    // The builders capture assets by value, so the registered functions do not depend on this
    // function's local variable.
    engine::SceneManager::Register(LateLoaderScene::kBuildIndex, "LateLoader",
                                   [assets](engine::Scene&) { LateLoaderScene::Build(assets); });
    engine::SceneManager::Register(MainScene::kBuildIndex, "Main",
                                   [assets](engine::Scene&) { MainScene::Build(assets); });
    engine::SceneManager::LoadSceneNow(LateLoaderScene::kBuildIndex);
    engine::SceneManager::LoadSceneNow(MainScene::kBuildIndex);
    AwaitCheck();
    // Only the hanging run requires a ready provider; without services the outcome of AwaitCheck
    // does not matter.
    if (hanging && !CloudAnalyticsMicrosystem::ServiceIsReady())
        state.SkipWithError((std::string("the cloud provider did not become ready: ") +
                             CloudServiceStatusName(CloudAnalyticsMicrosystem::ServiceStatus()))
                                .c_str());
    AnalyticsManager& analytics = AnalyticsManager::RequiredInstance();
    engine::Display& display = HeadlessDisplay();
    for (auto _ : state) {
        // One event a frame keeps new work coming: with BatchEvents at 20, twenty frames report a
        // full batch.
        analytics.ReportCustomEvent("bench_frame");
        engine::Application::Tick(0.016f);
        display.Present();
    }
    engine::World::Get().Reset();
    engine::SceneManager::Reset();
    CloudServices::Shutdown();
    CloudAnalyticsMicrosystem::ResetServiceState();
}
BENCHMARK(BM_GameFrame)->Arg(0)->Arg(1)->ArgName("hangingStore")->Unit(benchmark::kMicrosecond);

} // namespace
