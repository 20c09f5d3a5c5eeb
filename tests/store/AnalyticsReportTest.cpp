/*
 * Runs the analytics-report script against a local object store and compares its JSON with figures
 * worked out independently in C++. Events come from two autoplayed game runs and from hand-written
 * batches put under a prefix of the test's own. Expected reads the stored events and computes each
 * section, and Check compares them with a report. The main test then compacts the days to Parquet
 * and requires the same sections as before, also when a batch arrives late; the others cover junk
 * lines and bad arguments.
 */
#include "store/LocalStore.h"
#include "store/StoreTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <set>
#include <sstream>

using nlohmann::json;
using namespace store_tools;

namespace {

const std::string kReport = std::string(FRAGMORA_SOURCE_DIR) + "/scripts/analytics-report";

std::string Prefix(const std::string& name = "report") {
    // The process id keeps test processes apart in a shared bucket, and the name keeps tests
    // within a process apart. The trailing slash lets callers append directly.
    return "game-" + std::to_string(::getpid()) + "-" + name + "/";
}

std::string Today() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // The day is taken in UTC, not local time, and names the dt= folder that the hand-written
    // batches go into.
    gmtime_r(&now, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

// scripts/analytics-report with the operator's key; its standard output (standard error goes to
// the test's log when it fails).
std::string Report(const std::string& arguments, int* status, const std::string& prefix = Prefix()) {
    // Standard error goes to a file of its own, so that warnings cannot mix with the JSON on
    // standard output.
    const std::string errors = ::testing::TempDir() + "/report-errors-" + std::to_string(::getpid());
    // Assignments placed before the command, so the keys reach only that child process; each value
    // is quoted for the shell.
    const std::string env =
        "FRAGMORA_S3_ENDPOINT=" + Quoted(LocalStore::Get("S3_ENDPOINT")) +
        " FRAGMORA_S3_REGION=" + Quoted(LocalStore::Get("S3_REGION")) +
        " FRAGMORA_S3_BUCKET=" + Quoted(LocalStore::Get("S3_BUCKET")) +
        " FRAGMORA_S3_ADMIN_ACCESS_KEY=" + Quoted(LocalStore::Get("S3_ADMIN_ACCESS_KEY")) +
        " FRAGMORA_S3_ADMIN_SECRET_KEY=" + Quoted(LocalStore::Get("S3_ADMIN_SECRET_KEY")) + " ";
    // Both prefixes are narrowed to the test's own, so a report or a compaction leaves other
    // tests' objects out.
    const std::string places = " --prefix " + Quoted("analytics/" + prefix) + " --parquet-prefix " +
                               Quoted("analytics-parquet/" + prefix);
    std::string output =
        CommandStdout(env + Quoted(kReport) + " " + arguments + places + " 2>" + Quoted(errors), status);
    // On failure the error text is appended to the result, which lets a caller search for the
    // reason in the returned string.
    if (*status != 0) {
        std::ifstream in(errors);
        output += std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return output;
}

json ReportJson(const std::string& arguments = "", const std::string& prefix = Prefix()) {
    int status = -1;
    const std::string output = Report("--json " + arguments, &status, prefix);
    EXPECT_EQ(status, 0) << output;
    // With exceptions off, text that is not JSON gives a discarded value instead of throwing, and
    // the status check above has already printed the output.
    return json::parse(output, nullptr, false);
}

// DuckDB's quantile_cont: linear between the two nearest ranks.
double Quantile(std::vector<double> values, double q) {
    // Sorts its own copy, as the values are passed by value. There must be at least one: Check
    // passes only lists that hold a solve.
    std::sort(values.begin(), values.end());
    // For 10, 20, 30, 40 and q = 0.9 the position is 0.9 * 3 = 2.7, so the result lies between
    // ranks 2 and 3: 30 + 0.7 * 10 = 37.
    const double position = q * static_cast<double>(values.size() - 1);
    const size_t low = static_cast<size_t>(std::floor(position));
    const size_t high = static_cast<size_t>(std::ceil(position));
    return values[low] + (position - static_cast<double>(low)) * (values[high] - values[low]);
}

// Floating-point values to 9 places: the report's arithmetic may differ from this in the last bit.
json Rounded(json value) {
    // Only floating-point numbers are rounded; integer counts must match exactly.
    if (value.is_number_float())
        return std::round(value.get<double>() * 1e9) / 1e9;
    // Goes down through arrays and objects, so a whole section can be passed at once.
    if (value.is_structured())
        for (auto& item : value)
            item = Rounded(item);
    return value;
}

// The report's sections worked out by hand from the events read back through boto3.
struct Expected {
    // Sets, so an install or session counts once however many events it sent.
    std::set<std::string> Installs, Sessions;
    int Events = 0;
    // Distinct installs by level: a player who starts or wins a level twice counts once in the
    // funnel. The maps also fix the order of the expected rows, as they iterate by ascending key.
    std::map<int, std::set<std::string>> Started, Completed;
    // One entry for each winning post, repeats included, unlike the sets of installs above.
    std::map<int, std::vector<double>> Seconds;
    std::map<std::string, std::vector<int>> Rates;
    int Dropped = 0;
    std::map<std::pair<std::string, std::string>, std::set<std::string>> Config;
    // Events by app, platform and schema.
    std::map<std::tuple<std::string, std::string, int>, int> Builds;

    explicit Expected(const json& stored) {
        for (const json& item : stored) {
            const json& e = item.at("event");
            const std::string name = e.at("name");
            const json& params = e.at("params");
            const std::string install = e.value("install", "");
            Installs.insert(install);
            if (e.contains("session"))
                Sessions.insert(e.at("session").get<std::string>());
            // A dropped record adds its count and nothing else, so it is no event and belongs to
            // no build. Its install and session were already noted above and do count in the
            // totals.
            if (name == "events_dropped") {
                Dropped += params.at("count").get<int>();
                continue;
            }
            ++Events;
            // Events from builds that sent no versions are grouped under empty names and schema 1.
            ++Builds[{e.value("app", ""), e.value("platform", ""), e.value("schema", 1)}];
            if (name == "level_start")
                Started[params.at("level")].insert(install);
            // A score of 0 is a lost level: it counts as an event but adds neither a completion
            // nor a solve time.
            if (name == "post_score" && params.at("score").get<int>() > 0) {
                Completed[params.at("level")].insert(install);
                Seconds[params.at("level")].push_back(params.at("timeInSeconds").get<double>());
            }
            if (name == "levelRated")
                Rates[params.at("levelId")].push_back(params.at("rate"));
            // Each parameter is one key and value pair, so a single event with two settings fills
            // two entries.
            if (name == "remote_config")
                for (const auto& [key, value] : params.items())
                    Config[{key, value.get<std::string>()}].insert(install);
        }
    }

    void Check(const json& report) const {
        EXPECT_EQ(report.at("totals"),
                  json({{"installs", Installs.size()}, {"sessions", Sessions.size()}, {"events", Events}}));
        json builds = json::array();
        for (const auto& [build, events] : Builds)
            builds.push_back({{"app", std::get<0>(build)},
                              {"platform", std::get<1>(build)},
                              {"schema", std::get<2>(build)},
                              {"events", events}});
        // The report's rows also carry installs and sessions, which are not worked out by build
        // here, so they are removed before comparing.
        json gotBuilds = report.at("builds");
        for (json& row : gotBuilds)
            row.erase("installs"), row.erase("sessions");
        EXPECT_EQ(gotBuilds, builds);
        json funnel = json::array();
        for (const auto& [level, installs] : Started) {
            // A level started but never won has no entry in Completed, and at() would throw for
            // it. The share cannot divide by zero, since a level enters Started only together with
            // an install.
            const size_t done = Completed.count(level) ? Completed.at(level).size() : 0;
            funnel.push_back({{"level", level},
                              {"started", installs.size()},
                              {"completed", done},
                              {"share", static_cast<double>(done) / static_cast<double>(installs.size())}});
        }
        EXPECT_EQ(Rounded(report.at("funnel")), Rounded(funnel));
        json times = json::array();
        for (const auto& [level, seconds] : Seconds)
            times.push_back({{"level", level},
                             {"solves", seconds.size()},
                             {"median", Quantile(seconds, 0.5)},
                             {"p90", Quantile(seconds, 0.9)}});
        EXPECT_EQ(Rounded(report.at("solveTimes")), Rounded(times));
        json ratings = json::array();
        for (const auto& [levelId, rates] : Rates) {
            // A rate of 0 would count among the ratings but as neither like nor dislike, so the
            // two shares need not add up to 1.
            const auto likes = std::count_if(rates.begin(), rates.end(), [](int r) { return r > 0; });
            const auto dislikes = std::count_if(rates.begin(), rates.end(), [](int r) { return r < 0; });
            const double n = static_cast<double>(rates.size());
            ratings.push_back({{"levelId", levelId},
                               {"ratings", rates.size()},
                               {"likes", likes},
                               {"dislikes", dislikes},
                               {"likeShare", static_cast<double>(likes) / n},
                               {"dislikeShare", static_cast<double>(dislikes) / n}});
        }
        EXPECT_EQ(Rounded(report.at("ratings")), Rounded(ratings));
        EXPECT_EQ(report.at("dropped").at("events"), Dropped);
        json config = json::array();
        for (const auto& [keyValue, installs] : Config)
            config.push_back(
                {{"key", keyValue.first}, {"value", keyValue.second}, {"installs", installs.size()}});
        json gotConfig = report.at("remoteConfig");
        // Sessions and the first and last day are not computed here, so they are left out of the
        // comparison.
        for (json& row : gotConfig)
            row.erase("sessions"), row.erase("firstDay"), row.erase("lastDay");
        EXPECT_EQ(gotConfig, config);
    }
};

// The sections of a report, without what tells how it was read.
json Sections(json report) {
    // These fields depend on whether batches or Parquet were read, so they may differ before and
    // after a compaction while the figures must not.
    for (const char* how : {"source", "requests", "bytesFetched"})
        report.erase(how);
    return report;
}

// The lines that the script's rows command prints for one day, in the order printed, so comparing
// two results also compares the order.
std::vector<std::string> Rows(const std::string& day) {
    int status = -1;
    std::istringstream lines(Report("rows --day " + day, &status));
    EXPECT_EQ(status, 0);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    return rows;
}

} // namespace

TEST(AnalyticsReportTest, TheReportOverTwoPlayedRunsCountsWhatTheyStoredAlsoOnceADayIsCompacted) {
    const std::string prefix = Prefix();
    const std::string analytics = "analytics/" + prefix;
    // Two settings, which is why two Config entries are required below.
    Put("config/" + prefix + "remote.json", R"({"ads_cooldown": 42, "colour": "teal"})");
    // Points the game at this test's own prefix and config key, with a short upload interval so
    // that events leave during a brief run.
    const json services = {{"AnalyticsPrefix", analytics},
                           {"RemoteConfigKey", "config/" + prefix + "remote.json"},
                           {"UploadIntervalSeconds", 0.2},
                           {"ExitFlushSeconds", 2}};
    for (const auto& [name, levels] : {std::pair{"first", 2}, std::pair{"second", 3}}) {
        // A separate data directory for each run makes each a new install; with the one in the
        // hand-written batch that gives the three installs required below.
        const auto dir = DataDir(std::string("report-") + name, services);
        const GameRun run = RunGame(dir, LocalStore::Get("S3_ENDPOINT"), LocalStore::Get("S3_SECRET_KEY"),
                                    "--autoplay --levels " + std::to_string(levels));
        ASSERT_EQ(run.Status, 0) << run.Log;
        // An empty outbox means the run's events have reached the store, so reading them back
        // gives the full set.
        ASSERT_EQ(run.State.at("services").at("outboxEvents"), 0) << run.Log;
    }
    // What the autoplay never does: an older build's events without versions, a slower solve and a
    // lost level, ratings either way, and events dropped at an outbox's cap.
    const std::string today = Today();
    // Five events and one dropped record of 7. Level 1 gets a like and a 10 s win, level 2 a
    // dislike and a 50 s loss that must not show up in the solve times.
    Put(analytics + "dt=" + today + "/00000000000000aa-1.jsonl",
        R"({"seq":1,"name":"level_start","params":{"level":1},"time":"2026-01-01T00:00:00.000Z","install":"00000000000000aa","session":"s-old"})"
        "\n"
        R"({"seq":2,"name":"levelRated","params":{"playerName":"A","levelId":"levels/level_01.txt","rate":1,"time":3},"install":"00000000000000aa","session":"s-old"})"
        "\n"
        R"({"seq":3,"name":"levelRated","params":{"playerName":"A","levelId":"levels/level_02.txt","rate":-1,"time":4},"install":"00000000000000aa","session":"s-old"})"
        "\n"
        R"({"seq":4,"name":"post_score","params":{"score":1000000,"level":1,"timeInSeconds":10,"levelId":"levels/level_01.txt"},"install":"00000000000000aa","session":"s-old"})"
        "\n"
        R"({"seq":5,"name":"post_score","params":{"score":0,"level":2,"timeInSeconds":50,"levelId":"levels/level_02.txt"},"install":"00000000000000aa","session":"s-old"})"
        "\n"
        R"({"name":"events_dropped","params":{"count":7},"install":"00000000000000aa"})"
        "\n");

    // Read only after both runs and the extra batch are stored, since the expected figures come
    // from exactly these events.
    const json stored = Events(analytics);
    const Expected expected(stored);
    ASSERT_EQ(expected.Installs.size(), 3u);
    ASSERT_EQ(expected.Config.size(), 2u) << stored;
    const json before = ReportJson();
    expected.Check(before);
    // Nothing is compacted yet, so this report was read from the batches alone.
    EXPECT_EQ(before.at("source").at("compactedDays"), json::array());

    // Every day the batches lie in (a run across midnight has two), compacted twice.
    std::set<std::string> days;
    for (const json& item : stored) {
        // The key starts with the analytics prefix, then "dt=" and the day: skipping 3 characters
        // past the prefix leaves the 10 of a date such as 2026-01-01.
        const std::string key = item.at("key");
        days.insert(key.substr(analytics.size() + 3, 10));
    }
    size_t rows = 0;
    for (const std::string& day : days) {
        SCOPED_TRACE(day);
        int status = -1;
        // The comma runs the command for its effect and then yields the status it has just set.
        EXPECT_EQ((Report("compact --day " + day, &status), status), 0);
        const std::vector<std::string> once = Rows(day);
        EXPECT_EQ((Report("compact --day " + day, &status), status), 0);
        // Compacting the same day again must neither add, lose nor reorder rows.
        EXPECT_EQ(Rows(day), once);
        EXPECT_EQ(std::set<std::string>(once.begin(), once.end()).size(), once.size()) << "a row twice";
        rows += once.size();
    }
    // Dropped records are among the stored items, so they must have rows as well.
    EXPECT_EQ(rows, stored.size()) << "every stored event once";

    const json after = ReportJson();
    // As many objects as days means that the compacted batches are no longer read beside their
    // Parquet.
    EXPECT_EQ(after.at("source").at("objects"), days.size()) << "one Parquet object a day, no batch";
    EXPECT_EQ(Sections(after), Sections(before));

    // A batch that comes after the compaction (a player back online) counts at once, and joins
    // the Parquet at the next compaction.
    Put(analytics + "dt=" + today + "/00000000000000bb-1.jsonl",
        R"({"seq":1,"name":"level_start","params":{"level":9},"install":"00000000000000bb","session":"s-late","app":"1.0.0","platform":"web","schema":2})"
        "\n");
    const json late = ReportJson();
    // The late batch comes from an install not seen before, hence exactly one more.
    EXPECT_EQ(late.at("totals").at("installs"), before.at("totals").at("installs").get<int>() + 1);
    // The funnel is ordered by level, and the runs above play at most three, so level 9 comes
    // last.
    EXPECT_EQ(late.at("funnel").back(),
              json({{"level", 9}, {"started", 1}, {"completed", 0}, {"share", 0.0}}));
    int status = -1;
    // The day already has its Parquet; this pass has to take in the new batch, and the sections
    // must stay as they were just before.
    Report("compact --day " + today, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Sections(ReportJson()), Sections(late));
}

TEST(AnalyticsReportTest, LinesThatAreNoEventsOfTheGameAreSkippedAndCountedAndTheRestIsReported) {
    // What a key taken out of the game could add beside a player's batch.
    const std::string prefix = Prefix("junk");
    const std::string folder = "analytics/" + prefix + "dt=" + Today() + "/";
    // Four lines are to be skipped: the plain text, the array, the one whose name is a number and
    // the one whose seq is a string. The first and last are valid events of one install and
    // session.
    Put(folder + "00000000000000cc-1.jsonl",
        R"({"seq":1,"name":"level_start","params":{"level":1},"install":"00000000000000cc","session":"s"})"
        "\nnot json\n[1, 2]\n"
        R"({"name":5,"params":"x"})"
        "\n"
        R"({"seq":"abc","name":"level_start","params":{"level":2}})"
        "\n"
        R"({"seq":2,"name":"app_open","params":{},"install":"00000000000000cc","session":"s"})"
        "\n");
    // Lies in the same folder but is no .jsonl batch, so it counts neither as an object nor as a
    // skipped line.
    Put(folder + "notes.txt", "not a batch\n");
    const json report = ReportJson("", prefix);
    EXPECT_EQ(report.at("source").at("objects"), 1);
    EXPECT_EQ(report.at("source").at("skippedLines"), 4);
    EXPECT_EQ(report.at("totals"), json({{"installs", 1}, {"sessions", 1}, {"events", 2}}));
    // The share is written as the integer 0 here; the JSON library compares numbers by value, so
    // it equals 0.0.
    EXPECT_EQ(report.at("funnel"), json::parse(R"([{"level":1,"started":1,"completed":0,"share":0}])"));
}

TEST(AnalyticsReportTest, BadArgumentsAndAMissingKeyExitWithTwoAndSayWhy) {
    // February has no 30th, so the first case fails as a date although its form is right; the
    // second has two valid days in the wrong order.
    const std::pair<std::string, std::string> cases[] = {
        {"--from 2026-02-30", "is not a day"},
        {"--from 2026-03-02 --to 2026-03-01", "is after"},
        {"compact", "needs --day"},
        {"--frobnicate", "unknown argument"},
    };
    for (const auto& [arguments, said] : cases) {
        SCOPED_TRACE(arguments);
        int status = -1;
        // The message is found in the result because Report appends standard error when the status
        // is not 0.
        const std::string output = Report(arguments, &status);
        EXPECT_EQ(status, 2);
        EXPECT_NE(output.find(said), std::string::npos) << output;
    }
    int status = -1;
    // Runs the script without Report, which would set the keys. The -u options also remove any
    // that the test process has inherited, and 2>&1 brings the message into the captured output.
    const std::string output =
        CommandStdout("env -u FRAGMORA_S3_ADMIN_ACCESS_KEY -u FRAGMORA_S3_ADMIN_SECRET_KEY "
                      "FRAGMORA_S3_ENDPOINT=http://127.0.0.1:1 " +
                          Quoted(kReport) + " 2>&1",
                      &status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(output.find("FRAGMORA_S3_ADMIN_ACCESS_KEY is not set"), std::string::npos) << output;
}
