/*
 * Plays the real game through RunGame against a store that works, refuses, hangs, fails or
 * disappears, then judges it by its exit status, its log, the state it reports and the events
 * found in the bucket. A data directory made by DataDir carries the settings into a run, and
 * progress and unsent events from one run to the next. Tests of lost or missing stores therefore
 * run the game several times on the same directory. Each test has its own prefix for events and
 * configuration, so that what it reads back is its own.
 */
#include "store/LocalStore.h"
#include "store/MisbehavingServer.h"
#include "store/StoreTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

using nlohmann::json;
using namespace store_tools;

namespace {

// A test's own objects lie in a folder of its own under the prefixes that the game's key may use.
std::string Prefix(const std::string& name) {
    // The process id separates test programs that run at the same time on one store; the name
    // separates the tests within one of them.
    return "game-" + std::to_string(::getpid()) + "-" + name + "/";
}
std::string AnalyticsPrefix(const std::string& prefix) {
    return "analytics/" + prefix;
}
std::string ConfigKey(const std::string& prefix) {
    return "config/" + prefix + "remote.json";
}

// The game's key.
std::string Secret() {
    return LocalStore::Get("S3_SECRET_KEY");
}

// Services settings of one test: its own objects, quick batches, short timeouts.
json Services(const std::string& prefix) {
    // Tests that need another budget or timeout change single entries of the returned object
    // before it goes to DataDir. With 1 s for a whole request, a hanging store costs a run little
    // time.
    return {{"AnalyticsPrefix", AnalyticsPrefix(prefix)},
            {"RemoteConfigKey", ConfigKey(prefix)},
            {"UploadIntervalSeconds", 0.2},
            {"ExitFlushSeconds", 1},
            {"S3", {{"ConnectTimeoutSeconds", 0.5}, {"TotalTimeoutSeconds", 1}}}};
}

// "name level" for each stored event, in the order of their sequence numbers; every sequence
// number must be there once.
std::vector<std::string> Names(const json& stored) {
    // The map sorts by sequence number, whatever order the objects of the bucket are listed in.
    // Events of several runs can be passed together, as their sequence numbers must not repeat
    // either.
    std::map<int64_t, std::string> bySeq;
    for (const json& item : stored) {
        const json& event = item.at("event");
        std::string name = event.at("name");
        if (event.at("params").contains("level"))
            name += " " + std::to_string(event.at("params").at("level").get<int>());
        // emplace refuses a number that is already there, which is how an event stored twice is
        // noticed.
        EXPECT_TRUE(bySeq.emplace(event.at("seq").get<int64_t>(), name).second) << "stored twice: " << event;
    }
    std::vector<std::string> names;
    for (const auto& [seq, name] : bySeq)
        names.push_back(name);
    return names;
}

// The text with every digit as '9' and every other hex digit as 'x'.
std::string Shape(const std::string& text) {
    // Turns "2026-01-31/" into "9999-99-99/", so that a date can be checked without knowing the
    // day. Digits are tested first, since isxdigit accepts them too. The characters are read as
    // unsigned because isdigit is undefined for negative values.
    std::string shape;
    for (unsigned char c : text)
        shape += std::isdigit(c) ? '9' : std::isxdigit(c) ? 'x' : static_cast<char>(c);
    return shape;
}

// One level per run. A further run on the same directory goes on with the next level, which is why
// later runs report level 2, 3 and so on.
const std::string kLevelsPlayed = "--autoplay --levels 1";

} // namespace

TEST(ServicesGameTest, PlayedLevelsLeaveTheirEventsInTheBucketOnceAndTheRemoteValueIsSeen) {
    const std::string prefix = Prefix("play");
    Put(ConfigKey(prefix), R"({"ads_cooldown": 42, "other": "x"})");
    const auto dir = DataDir("services-play", Services(prefix));
    const GameRun run = RunGame(dir, LocalStore::Get("S3_ENDPOINT"), Secret(), "--autoplay --levels 2");
    ASSERT_EQ(run.Status, 0) << run.Log;
    // An empty outbox at the end means that the events were delivered before the game exited.
    EXPECT_EQ(
        run.State.at("services"),
        json({{"ready", true}, {"remoteConfigInitialized", true}, {"adsCooldown", 42}, {"outboxEvents", 0}}));

    const json stored = Events(AnalyticsPrefix(prefix));
    // The values in force are told once, whenever the first fetch ends.
    std::vector<std::string> names = Names(stored);
    EXPECT_EQ(std::count(names.begin(), names.end(), "remote_config"), 1);
    // Its place among the other events depends on when the fetch ended, so it is counted first and
    // then taken out before the order is compared.
    names.erase(std::remove(names.begin(), names.end(), "remote_config"), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"app_open", "level_start 1", "post_score 1", "pz_level1",
                                               "levelRated", "level_start 2", "post_score 2"}));
    std::set<std::string> sessions;
    for (const json& item : stored) {
        // analytics/<prefix>dt=<date>/<install id>-<batch>.jsonl
        const std::string key = item.at("key");
        const std::string head = AnalyticsPrefix(prefix) + "dt=";
        ASSERT_EQ(key.rfind(head, 0), 0u) << key;
        // The date and its slash take 11 characters; the rest of the key is the file name.
        EXPECT_EQ(Shape(key.substr(head.size(), 11)), "9999-99-99/") << key;
        const std::string name = key.substr(head.size() + 11);
        // The install id is 16 hex digits at positions 0 to 15, followed by the dash at 16. The
        // length is tested first, so name[16] is not read in a shorter name, and more than 17
        // characters means that something follows the dash.
        EXPECT_TRUE(
            name.size() > 17 && name[16] == '-' &&
            std::all_of(name.begin(), name.begin() + 16, [](unsigned char c) { return std::isxdigit(c); }))
            << key;
        EXPECT_EQ(name.substr(name.size() - 6), ".jsonl") << key;
        const json& event = item.at("event");
        EXPECT_EQ(Shape(event.at("time")), "9999-99-99T99:99:99.999Z");
        EXPECT_EQ(event.at("app"), FRAGMORA_VERSION);
        EXPECT_EQ(event.at("platform"), "desktop");
        EXPECT_EQ(event.at("schema"), 2);
        if (event.at("name") == "remote_config") {
            // Values are reported as text, so the number 42 arrives as "42".
            EXPECT_EQ(event.at("params"), json({{"ads_cooldown", "42"}, {"other", "x"}}));
        }
        sessions.insert(event.at("session").get<std::string>());
        if (event.at("name") == "post_score") {
            EXPECT_EQ(event.at("params").at("score"), 1000000);
            EXPECT_TRUE(event.at("params").at("timeInSeconds").is_number_integer());
            EXPECT_EQ(event.at("params").at("levelId"),
                      "levels/level_0" + std::to_string(event.at("params").at("level").get<int>()) + ".txt");
        }
    }
    // Both levels were played in one run, and a run is one session.
    EXPECT_EQ(sessions.size(), 1u);
}

TEST(ServicesGameTest, AWrongSecretIsRefusedAndReportedAndTheGameStartsWithTheDefaults) {
    // An unusual string, so that finding it in the log or the state could not be a coincidence.
    const std::string secret = "s3cr3t-that-is-wrong";
    const auto dir = DataDir("services-secret", Services(Prefix("secret")));
    const GameRun run = RunGame(dir, LocalStore::Get("S3_ENDPOINT"), secret, kLevelsPlayed);
    ASSERT_EQ(run.Status, 0) << run.Log;
    // "ready" is true once the check has passed and otherwise holds the reason as text, here
    // "denied".
    EXPECT_EQ(run.State.at("services").at("ready"), "denied");
    // The default value, as no configuration could be fetched with this secret.
    EXPECT_EQ(run.State.at("services").at("adsCooldown"), 27);
    EXPECT_EQ(run.State.at("storedLevelNum"), 2) << "the level was played";
    EXPECT_NE(run.Log.find("Could not resolve all dependencies of the cloud services: denied"),
              std::string::npos);
    EXPECT_EQ(run.Log.find(secret), std::string::npos);
    EXPECT_EQ(run.State.dump().find(secret), std::string::npos);
}

TEST(ServicesGameTest, AStoreDownFromTheStartFailsTheCheckAndTheGameStillStarts) {
    // Two of the three ports get a server; the one for "unreachable" is left without.
    MisbehavingServer hanging(LocalStore::SparePort(LocalStore::GameHang), MisbehavingServer::Mode::Hang);
    MisbehavingServer failing(LocalStore::SparePort(LocalStore::Game500), MisbehavingServer::Mode::Answer500);
    const std::pair<int, const char*> cases[] = {
        {LocalStore::SparePort(LocalStore::GameNothing), "unreachable"},
        {LocalStore::SparePort(LocalStore::GameHang), "timed out"},
        {LocalStore::SparePort(LocalStore::Game500), "unavailable"}};
    for (auto [port, status] : cases) {
        SCOPED_TRACE(status);
        const auto dir = DataDir("services-down", Services(Prefix("down")));
        const GameRun run = RunGame(dir, "http://127.0.0.1:" + std::to_string(port), Secret(), kLevelsPlayed);
        ASSERT_EQ(run.Status, 0) << run.Log;
        EXPECT_EQ(run.State.at("services").at("ready"), status);
        EXPECT_EQ(run.State.at("services").at("remoteConfigInitialized"), false);
        // The stored number moves from 1 to 2 when the first level is won, so this also shows that
        // play was not held back by the store.
        EXPECT_EQ(run.State.at("storedLevelNum"), 2) << "the main scene came and its level was played";
    }
}

TEST(ServicesGameTest, AStoreLostDuringPlayKeepsTheEventsForALaterRun) {
    const std::string prefix = Prefix("lost");
    const auto dir = DataDir("services-lost", Services(prefix));
    const int storePort = std::stoi(LocalStore::Get("S3_PORT"));
    // The number of events left over from the rounds before.
    int waiting = 0;
    // The check and the remote configuration get through; then the store hangs, fails or is gone.
    for (auto mode : {MisbehavingServer::Mode::Hang, MisbehavingServer::Mode::Answer500,
                      MisbehavingServer::Mode::Refuse}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // The count of 2 lets the check and the configuration request through to the real store.
        // The server is made anew in each round, because the three modes take turns on the same
        // port.
        MisbehavingServer store(LocalStore::SparePort(LocalStore::GameLost), mode, 2, storePort);
        const GameRun run =
            RunGame(dir, "http://127.0.0.1:" + std::to_string(LocalStore::SparePort(LocalStore::GameLost)),
                    Secret(), kLevelsPlayed);
        ASSERT_EQ(run.Status, 0) << run.Log;
        EXPECT_EQ(run.State.at("services").at("ready"), true);
        // Strictly more than before: the run added its own events and lost none of the space taken
        // by earlier ones to a false delivery.
        EXPECT_GT(run.State.at("services").at("outboxEvents").get<int>(), waiting);
        waiting = run.State.at("services").at("outboxEvents");
    }
    // The fourth run reaches the store itself and must deliver what the three others left, along
    // with its own events.
    const GameRun back = RunGame(dir, LocalStore::Get("S3_ENDPOINT"), Secret(), kLevelsPlayed);
    ASSERT_EQ(back.Status, 0) << back.Log;
    EXPECT_EQ(back.State.at("services").at("outboxEvents"), 0);
    // A multiset, because app_open comes once per run and has no level to tell the runs apart.
    // Names has already checked that no sequence number is stored twice.
    std::multiset<std::string> names;
    for (const std::string& name : Names(Events(AnalyticsPrefix(prefix))))
        names.insert(name);
    // 13 events: four runs with app_open, level_start and post_score, and pz_level1 from the first
    // level alone. There is no remote_config, as this test puts no configuration object in the
    // store.
    EXPECT_EQ(names,
              (std::multiset<std::string>{"app_open", "app_open", "app_open", "app_open", "level_start 1",
                                          "post_score 1", "pz_level1", "level_start 2", "post_score 2",
                                          "level_start 3", "post_score 3", "level_start 4", "post_score 4"}));
}

// Phones are often offline at launch: the session's events wait in the outbox, and the next run
// that reaches the store delivers them, each once.
TEST(ServicesGameTest, ASessionWithoutTheStoreAtLaunchKeepsItsEventsForTheNextRunThatReachesIt) {
    MisbehavingServer hanging(LocalStore::SparePort(LocalStore::OfflineHang), MisbehavingServer::Mode::Hang);
    struct Case {
        const char* Status;
        // Goes into the object prefix in place of the status, which may contain a space.
        const char* Tag;
        std::string Endpoint;
        std::string Secret;
    };
    const auto local = [](LocalStore::Spare spare) {
        return "http://127.0.0.1:" + std::to_string(LocalStore::SparePort(spare));
    };
    // The first two cases cannot get an answer from a store; the third reaches the real one and is
    // turned away for its secret.
    const Case cases[] = {
        {"unreachable", "nothing", local(LocalStore::GameNothing), Secret()},
        {"timed out", "hang", local(LocalStore::OfflineHang), Secret()},
        {"denied", "secret", LocalStore::Get("S3_ENDPOINT"), "a-wrong-secret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Status);
        const std::string prefix = Prefix(std::string("offline-") + c.Tag);
        const auto dir = DataDir("services-offline", Services(prefix));
        const GameRun offline = RunGame(dir, c.Endpoint, c.Secret, kLevelsPlayed);
        ASSERT_EQ(offline.Status, 0) << offline.Log;
        EXPECT_EQ(offline.State.at("services").at("ready"), c.Status);
        // The four are app_open, level_start 1, post_score 1 and pz_level1. They are recorded
        // although the check failed.
        EXPECT_EQ(offline.State.at("services").at("outboxEvents"), 4) << offline.Log;

        // The same directory with a working store: this run starts with the four waiting events
        // and plays level 2.
        const GameRun online = RunGame(dir, LocalStore::Get("S3_ENDPOINT"), Secret(), kLevelsPlayed);
        ASSERT_EQ(online.Status, 0) << online.Log;
        EXPECT_EQ(online.State.at("services").at("outboxEvents"), 0) << online.Log;
        std::multiset<std::string> names;
        for (const std::string& name : Names(Events(AnalyticsPrefix(prefix))))
            names.insert(name);
        // Four events of the offline run and three of this one, which has no pz_level1 since it
        // played the second level.
        EXPECT_EQ(names, (std::multiset<std::string>{"app_open", "level_start 1", "post_score 1", "pz_level1",
                                                     "app_open", "level_start 2", "post_score 2"}));
    }
}

TEST(ServicesGameTest, TheGameShowsOnlyAfterTheFirstFetchHasEndedEvenWhenItTimesOut) {
    // The check gets through to the store; the fetch of the remote configuration hangs, and times
    // out well within the launch budget.
    MisbehavingServer store(LocalStore::SparePort(LocalStore::RemoteConfigProxy),
                            MisbehavingServer::Mode::Hang, 1, std::stoi(LocalStore::Get("S3_PORT")));
    json services = Services(Prefix("held"));
    // With a request limit of 1 s and a budget of 60 s, the end of the fetch is what lets the game
    // go on, not the budget.
    services["RemoteConfigLaunchBudgetSeconds"] = 60;
    const auto dir = DataDir("services-held", services);
    const GameRun run = RunGame(
        dir, "http://127.0.0.1:" + std::to_string(LocalStore::SparePort(LocalStore::RemoteConfigProxy)),
        Secret(), kLevelsPlayed);
    ASSERT_EQ(run.Status, 0) << run.Log;
    EXPECT_EQ(run.State.at("services").at("ready"), true);
    EXPECT_EQ(run.State.at("services").at("adsCooldown"), 27);
    // The log is written in order, so the positions of two messages in it tell which event came
    // first.
    const size_t failed = run.Log.find("Remote configuration: the fetch failed (timed out");
    const size_t shown = run.Log.find("Scene 2 (Main) is built");
    ASSERT_NE(failed, std::string::npos) << run.Log;
    // npos is the largest size_t, so without this check a missing scene message would pass the
    // comparison below.
    ASSERT_NE(shown, std::string::npos) << run.Log;
    EXPECT_LT(failed, shown);
}

TEST(ServicesGameTest, AStoreThatNeverAnswersHoldsTheGameOnlyForTheLaunchBudgetOnTheLastFetchedValues) {
    const std::string prefix = Prefix("budget");
    Put(ConfigKey(prefix), R"({"ads_cooldown": 42})");
    json services = Services(prefix);
    // The reverse of the test above: the budget of 1 s runs out long before the request limit of
    // 20 s, so the game must go on while the request is still open.
    services["RemoteConfigLaunchBudgetSeconds"] = 1;
    services["S3"]["TotalTimeoutSeconds"] = 20;
    const auto dir = DataDir("services-budget", services);
    // This run reaches the store and leaves the value 42 in the data directory for the next one.
    const GameRun first = RunGame(dir, LocalStore::Get("S3_ENDPOINT"), Secret(), kLevelsPlayed);
    ASSERT_EQ(first.Status, 0) << first.Log;
    EXPECT_EQ(first.State.at("services").at("adsCooldown"), 42);

    MisbehavingServer hanging(0, MisbehavingServer::Mode::Hang);
    const GameRun run = RunGame(dir, hanging.Endpoint(), Secret(), kLevelsPlayed);
    ASSERT_EQ(run.Status, 0) << run.Log;
    // The first run won level 1 and this one level 2, so level 3 is next.
    EXPECT_EQ(run.State.at("storedLevelNum"), 3) << "the main scene came and its level was played";
    EXPECT_EQ(run.State.at("services").at("adsCooldown"), 42) << "the values of the last fetch";
    const size_t budget = run.Log.find("no answer within the launch budget of 1 s");
    const size_t shown = run.Log.find("Scene 2 (Main) is built");
    ASSERT_NE(budget, std::string::npos) << run.Log;
    ASSERT_NE(shown, std::string::npos) << run.Log;
    EXPECT_LT(budget, shown);
    // Also holds when the message is not in the log at all, as find then gives npos, which is
    // larger than any position.
    EXPECT_GT(run.Log.find("Could not resolve all dependencies"), shown) << "the check was still waiting";
}
