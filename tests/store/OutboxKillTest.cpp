#include "store/LocalStore.h"
#include "store/StoreTools.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <random>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace store_tools;

namespace {

struct Driver {
    pid_t Pid = -1;
    int Output = -1;
};

Driver Start(const std::filesystem::path& dataDir, int run, int events) {
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    const std::string runText = std::to_string(run), eventsText = std::to_string(events);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeEnds[1], 1);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::setenv("FRAGMORA_S3_ENDPOINT", LocalStore::Get("S3_ENDPOINT").c_str(), 1);
        ::setenv("FRAGMORA_S3_BUCKET", LocalStore::Get("S3_BUCKET").c_str(), 1);
        ::setenv("FRAGMORA_S3_ACCESS_KEY", LocalStore::Get("S3_ACCESS_KEY").c_str(), 1);
        ::setenv("FRAGMORA_S3_SECRET_KEY", LocalStore::Get("S3_SECRET_KEY").c_str(), 1);
        ::execl(FRAGMORA_OUTBOX_DRIVER, FRAGMORA_OUTBOX_DRIVER, dataDir.c_str(), runText.c_str(),
                eventsText.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    return {pid, pipeEnds[0]};
}

// Everything the driver printed, once it has ended.
std::string Finish(Driver driver, int* status) {
    std::string output;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(driver.Output, buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(got));
    ::close(driver.Output);
    int raw = 0;
    ::waitpid(driver.Pid, &raw, 0);
    *status = raw;
    return output;
}

// What the driver printed until its first event was in the outbox (sanitizer builds start slowly).
std::string AwaitFirstEvent(const Driver& driver) {
    std::string output;
    char buffer[4096];
    pollfd fd{driver.Output, POLLIN, 0};
    while (output.find("logged ") == std::string::npos && ::poll(&fd, 1, 5000) > 0) {
        const ssize_t got = ::read(driver.Output, buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, static_cast<size_t>(got));
    }
    return output;
}

void CollectLogged(const std::string& output, std::set<std::string>& logged) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("logged ", 0) == 0)
            logged.insert(line.substr(7));
}

} // namespace

// Killed at random moments, mostly while a batch is on its way: afterwards every event that made it
// into the outbox is in the bucket exactly once.
TEST(OutboxKillTest, KilledDuringUploadsAHundredTimesEveryEventIsStoredExactlyOnce) {
    const std::string prefix = "analytics/kill-" + std::to_string(::getpid()) + "/";
    const auto dir = DataDir(
        "outbox-kill", {{"AnalyticsPrefix", prefix}, {"BatchEvents", 3}, {"UploadIntervalSeconds", 0.005}});
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> delayMs(0, 40);
    std::set<std::string> logged;
    int killed = 0;
    for (int run = 1; run <= 100; ++run) {
        Driver driver = Start(dir, run, 6);
        const std::string early = AwaitFirstEvent(driver);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(driver.Pid, SIGKILL);
        int status = 0;
        CollectLogged(early + Finish(driver, &status), logged);
        killed += WIFSIGNALED(status) ? 1 : 0;
    }
    // A flush gives up at the first refused upload, and a store beside a busy test suite may
    // refuse one: what is left then waits for the next run, as it would in the game.
    int status = 0;
    std::string last;
    for (int drain = 1; drain <= 3; ++drain) {
        last += Finish(Start(dir, 0, 0), &status);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            break;
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << last;
    EXPECT_GT(killed, 50) << "most runs must end by the kill, not by themselves";

    std::map<std::string, int> stored;
    for (const auto& item : Events(prefix))
        ++stored[item.at("event").at("name").get<std::string>()];
    std::string missing, twice;
    for (const std::string& name : logged)
        missing += stored.count(name) ? "" : name + " ";
    for (const auto& [name, count] : stored)
        twice += count > 1 ? name + " " : "";
    EXPECT_EQ(missing, "") << "of " << logged.size() << " logged events";
    EXPECT_EQ(twice, "");
    EXPECT_GT(logged.size(), 100u);
}
