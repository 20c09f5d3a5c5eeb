// The cloud analytics client alone, for the kill -9 test: logs events named run<R>-<i> (printing
// each name once its line is in the outbox), uploads them, and waits until the store has them all.
//   fragmora_outbox_driver DATA_DIR RUN EVENTS
// The store and the prefix come from DATA_DIR/services.json and the FRAGMORA_S3_* variables.
#include "engine/Log.h"
#include "services/CloudServices.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DATA_DIR RUN EVENTS\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dataDir = argv[1];
    CloudServices::Configure(ServicesSettings::Load({}, dataDir), dataDir);
    CloudAnalyticsClient& analytics = CloudServices::Instance()->Analytics();
    analytics.StartUploading();
    const int events = std::stoi(argv[3]);
    for (int i = 1; i <= events; ++i) {
        const std::string name = "run" + std::string(argv[2]) + "-" + std::to_string(i);
        analytics.LogEvent(name);
        std::printf("logged %s\n", name.c_str());
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    const bool flushed = analytics.Flush(std::chrono::seconds(20));
    std::printf("flushed %d\n", flushed ? 1 : 0);
    CloudServices::Shutdown();
    return flushed ? 0 : 1;
}
