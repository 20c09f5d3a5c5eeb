/*
 * Covers remote configuration at three levels: the manager that answers the game, the client that
 * parses and converts values, and the cache that keeps them on disk. The manager tests stay in the
 * state before initialisation, where only the safe defaults can answer. The client and cache tests
 * need no engine and no store: they feed in JSON text or defaults directly. Across all of them a
 * value is an integer, a float or a string, and its type decides which reads succeed.
 */
#include "support/EngineTest.h"
#include "support/TestDirectory.h"

#include "engine/LogCapture.h"
#include "engine/SceneObject.h"
#include "services/CloudAnalyticsMicrosystem.h"
#include "services/CloudServices.h"
#include "services/RemoteConfigCache.h"
#include "services/RemoteConfigClient.h"
#include "services/RemoteConfigManager.h"

#include <fstream>

using engine::SceneObject;
using Value = RemoteConfigClient::Value;

namespace {

// The typed accessors, which the game reaches only through AdsCooldown.
class ExposedRemoteConfig : public RemoteConfigManager {
public:
    using RemoteConfigManager::GetFloat;
    using RemoteConfigManager::GetInt;
    using RemoteConfigManager::GetString;
};

class RemoteConfigManagerTest : public EngineTest {
protected:
    // The scene object owns the manager, so the reference holds only until the engine is reset.
    ExposedRemoteConfig& Make() {
        return *SceneObject::Create("RemoteConfigManager")->AddComponent<ExposedRemoteConfig>();
    }
    engine::LogCapture m_Log;
};

} // namespace

// Safe defaults are matched by exact type and never converted. A key that is missing or holds
// another type yields the caller's fallback, so "word" read as an integer gives -1 and the integer
// ads_cooldown read as a string gives "x".
TEST_F(RemoteConfigManagerTest, BeforeInitialisationTheSafeDefaultsAnswerWithTheCallersFallBack) {
    ExposedRemoteConfig& manager = Make();
    manager.SetSafeDefault("word", std::string("seven"));
    manager.SetSafeDefault("ratio", 0.25f);
    EXPECT_FALSE(manager.IsInitialized());
    EXPECT_EQ(manager.AdsCooldown(), 27);
    EXPECT_EQ(manager.GetInt("no_such_key", 0), 0);
    EXPECT_EQ(manager.GetInt("word", -1), -1) << "a string stored for an integer key";
    EXPECT_EQ(manager.GetString("word", ""), "seven");
    EXPECT_EQ(manager.GetString("ads_cooldown", "x"), "x");
    EXPECT_FLOAT_EQ(manager.GetFloat("ratio", 1), 0.25f);
    EXPECT_FLOAT_EQ(manager.GetFloat("ads_cooldown", 1.5f), 1.5f) << "an integer is not a float";
    manager.SetSafeDefault("ads_cooldown", std::string("27"));
    // The text "27" is not parsed: AdsCooldown meets a string where it wants an integer and falls
    // back to 0, not to the built-in 27.
    EXPECT_EQ(manager.AdsCooldown(), 0);
}

TEST_F(RemoteConfigManagerTest, WithoutCloudServicesItKeepsTheDefaultsAndASecondManagerGoes) {
    // Empty settings name no bucket, so the check started by Initialize below ends as
    // NotConfigured. Configure has to come first, as the check works on these settings.
    CloudServices::Configure(ServicesSettings{}, TestDirectory("remote-config-off"));
    SceneObject* analytics = SceneObject::Create("Analytics");
    analytics->AddComponent<CloudAnalyticsMicrosystem>()->Initialize();
    RemoteConfigManager& manager = Make();
    SceneObject* second = SceneObject::Create("Second");
    second->AddComponent<RemoteConfigManager>();
    // Turns false once the object is destroyed, where the raw pointer would dangle.
    engine::Ref<SceneObject> secondRef(second);
    Frames(3);
    EXPECT_EQ(CloudAnalyticsMicrosystem::ServiceStatus(), CloudServiceStatus::NotConfigured);
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Error, "cloud services: not configured"), 1);
    // The first manager stays the instance; the later one takes its whole scene object with it.
    EXPECT_EQ(RemoteConfigManager::Instance(), &manager);
    EXPECT_FALSE(secondRef);
    EXPECT_FALSE(manager.IsInitialized());
    EXPECT_EQ(manager.AdsCooldown(), 27);
}

// Parse returns a variant whose first alternative holds the values, so index 0 means success. One
// boolean, null, list or nested object rejects the whole body, while an empty object is a valid
// configuration without values. An integer too big for int64_t, such as 18446744073709551615, does
// not make the body invalid.
TEST(RemoteConfigClientTest, OnlyAFlatObjectOfNumbersAndStringsIsAConfiguration) {
    struct Case {
        const char* Body;
        bool Valid;
    };
    const Case cases[] = {
        {R"({"ads_cooldown": 42, "ratio": 0.5, "name": "x"})", true},
        {R"({})", true},
        {R"({"big": 18446744073709551615})", true},
        {R"({"ads_cooldown": true})", false},
        {R"({"ads_cooldown": null})", false},
        {R"({"nested": {"a": 1}})", false},
        {R"({"list": [1]})", false},
        {R"([1, 2])", false},
        {R"("text")", false},
        {R"({"ads_cooldown": 42)", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Body);
        auto parsed = RemoteConfigClient::Parse(c.Body);
        EXPECT_EQ(parsed.index() == 0, c.Valid);
    }
    auto values = std::get<0>(RemoteConfigClient::Parse(R"({"a": 42, "b": 0.5, "c": "x"})"));
    // Variants compare equal only when they hold the same alternative, so this also proves that 42
    // was kept as an integer and not as 42.0.
    EXPECT_EQ(values.at("a"), Value(int64_t{42}));
    EXPECT_EQ(values.at("b"), Value(0.5));
    EXPECT_EQ(values.at("c"), Value(std::string("x")));
}

TEST(RemoteConfigClientTest, ValuesConvertWhereTheyCanAndFailOtherwise) {
    // The store may be null because these reads are answered from the defaults alone.
    RemoteConfigClient client(nullptr, "config/remote.json");
    client.SetDefaultsAsync({{"int", int64_t{42}},
                             {"real", 2.75},
                             {"digits", std::string("17")},
                             {"word", std::string("seven")},
                             {"huge", 1e300}},
                            nullptr);
    EXPECT_EQ(client.GetInt64("int"), 42);
    // The fraction is cut off, not rounded: 2.75 gives 2.
    EXPECT_EQ(client.GetInt64("real"), 2);
    EXPECT_EQ(client.GetInt64("digits"), 17);
    EXPECT_DOUBLE_EQ(client.GetDouble("int"), 42);
    EXPECT_EQ(client.GetString("int"), "42");
    EXPECT_EQ(client.GetString("real"), "2.75");
    // Three ways to fail: text that is no number, a double far beyond int64_t, and a key without a
    // value. Each throws instead of returning 0, which could pass for a real setting.
    for (const char* key : {"word", "huge", "absent"}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(client.GetInt64(key), std::runtime_error);
    }
    EXPECT_THROW(client.GetDouble("word"), std::runtime_error);
}

// There are three outcomes. A match gives an entry, another key gives neither entry nor problem,
// since those values are intact but belong elsewhere, and damage gives a problem without an entry.
// A missing ETag counts as damage, and so does 1e400, which no double can hold.
TEST(RemoteConfigCacheTest, TheStoredValuesOfAnotherKeyAreIgnoredAndDamagedOnesAreReported) {
    struct Case {
        const char* Text;
        bool Entry;
        bool Problem;
    };
    const Case cases[] = {
        {R"({"Key": "config/remote.json", "ETag": "e", "Values": {"ads_cooldown": 42}})", true, false},
        {R"({"Key": "other.json", "ETag": "e", "Values": {"ads_cooldown": 42}})", false, false},
        {R"({"Key": "config/remote.json", "ETag": "e", "Values": {"ads_cooldown": [42]}})", false, true},
        {R"({"Key": "config/remote.json", "Values": {}})", false, true},
        {R"({"Key": "config/remote.json", "ETag": "e", "Values": {"big": 1e400}})", false, true},
        {R"({"Key": "config/re)", false, true},
        {"", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        std::string problem;
        EXPECT_EQ(RemoteConfigCache::FromText(c.Text, "config/remote.json", problem).has_value(), c.Entry);
        EXPECT_EQ(!problem.empty(), c.Problem) << problem;
    }
}

TEST(RemoteConfigCacheTest, WrittenValuesReadBackAndADamagedFileIsNamedAndLeftUnused) {
    const std::filesystem::path file = TestDirectory("remote-config-cache") / "remote-config.json";
    // 2.0 must come back as a double although it is a whole number. "\xff" is not valid UTF-8,
    // which JSON text requires; it must not stop the other values from being written and read
    // back.
    const std::map<std::string, Value> values{
        {"a", int64_t{42}}, {"b", 2.0}, {"c", std::string("x")}, {"d", std::string("\xff")}};
    RemoteConfigCache::Write(file, "config/remote.json", {values, "etag"});
    auto entry = RemoteConfigCache::Read(file, "config/remote.json");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->ETag, "etag");
    EXPECT_EQ(entry->Values.at("a"), Value(int64_t{42}));
    EXPECT_EQ(entry->Values.at("b"), Value(2.0));
    EXPECT_EQ(entry->Values.at("c"), Value(std::string("x")));

    engine::LogCapture log;
    // The temporary stream truncates the file and closes at the end of the statement, so the lone
    // brace is on disk before Read opens it.
    std::ofstream(file) << "{";
    EXPECT_FALSE(RemoteConfigCache::Read(file, "config/remote.json"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, file.string() + " are damaged"), 1);
}
