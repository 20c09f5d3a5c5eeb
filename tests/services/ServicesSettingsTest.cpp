#include "support/TestDirectory.h"

#include "engine/SettingsError.h"
#include "services/ServicesSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class ServicesSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Dir = TestDirectory("services-settings") /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
    }

    // The error of loading with `text` as the data dir's file `name`, or "(no error)".
    std::string ErrorWith(const std::string& name, const std::string& text) {
        std::ofstream(m_Dir / name, std::ios::binary) << text;
        try {
            ServicesSettings::Load(m_Dir / "no-asset.json", m_Dir);
        } catch (const engine::SettingsError& error) {
            return error.what();
        }
        return "(no error)";
    }

    fs::path m_Dir;
};

} // namespace

// Intervals and timeouts become clock durations: one beyond what they can hold would overflow
// (an upload thread spinning for ever, an exit that never comes), so it is refused as it is read.
TEST_F(ServicesSettingsTest, IntervalsAndTimeoutsOutsideASaneSpanAreRefusedByFileAndField) {
    const struct {
        const char* Json;
        const char* Field;
    } cases[] = {
        {R"({"UploadIntervalSeconds": 1e10})", "UploadIntervalSeconds"},
        {R"({"UploadIntervalSeconds": 0})", "UploadIntervalSeconds"},
        {R"({"ExitFlushSeconds": 1e10})", "ExitFlushSeconds"},
        {R"({"ExitFlushSeconds": -1})", "ExitFlushSeconds"},
        {R"({"RemoteConfigLaunchBudgetSeconds": 1e10})", "RemoteConfigLaunchBudgetSeconds"},
        {R"({"S3": {"ConnectTimeoutSeconds": 1e10}})", "S3.ConnectTimeoutSeconds"},
        {R"({"S3": {"TotalTimeoutSeconds": 0.0000001}})", "S3.TotalTimeoutSeconds"},
    };
    for (const auto& c : cases) {
        const std::string message = ErrorWith("services.json", c.Json);
        EXPECT_EQ(
            message.rfind((m_Dir / "services.json").string() + ": field \"" + c.Field + "\": must be ", 0),
            0u)
            << message;
    }
    EXPECT_EQ(ErrorWith("services.json", R"({"UploadIntervalSeconds": 86400, "ExitFlushSeconds": 0})"),
              "(no error)");
}

// A damaged credentials file is named, with the place of the damage, but none of its text: the
// parser's own message would quote the secret ("last read: '…'").
TEST_F(ServicesSettingsTest, ADamagedCredentialsFileIsReportedWithoutItsSecret) {
    const std::string secret = "wJalrXUtnFEMIK7MDENGbPxRfiCY";
    const std::string cases[] = {
        R"({"AccessKey": "AK", "SecretKey": ")" + secret,
        R"({"AccessKey": "AK", "SecretKey": ")" + secret + "\n\"}",
        R"({"AccessKey": "AK", "SecretKey": ")" + secret + "\" \"x\"}",
        R"({"AccessKey": "AK", "SecretKey": ")" + secret + R"(\u12"})",
        R"({"AccessKey": "AK", "SecretKey": "x", ")" + secret + R"(": ""})",
        R"({"AccessKey": "AK", "SecretKey": "x", "SecretKey": ")" + secret + R"("})",
        R"({"AccessKey": "AK", "S3": {"SecretKey": ")" + secret + "\t\"}}",
    };
    for (const std::string& text : cases) {
        for (const char* name : {"s3-credentials.json", "services.json"}) {
            const std::string message = ErrorWith(name, text);
            fs::remove(m_Dir / name);
            EXPECT_EQ(message.rfind((m_Dir / name).string() + ": ", 0), 0u) << message;
            EXPECT_EQ(message.find(secret.substr(0, 8)), std::string::npos) << message;
        }
    }
}

// A number beyond a double stops the parser itself; it is reported like any bad value.
TEST_F(ServicesSettingsTest, AHugeNumberIsReportedByFileAndField) {
    const struct {
        const char* Name;
        const char* Json;
        const char* Field;
    } cases[] = {
        {"services.json", R"({"ExitFlushSeconds": 1e400})", "ExitFlushSeconds"},
        {"services.json", R"({"S3": {"ConnectTimeoutSeconds": -1e400}})", "S3.ConnectTimeoutSeconds"},
        {"s3-credentials.json", R"({"AccessKey": "AK", "SecretKey": 1e999})", "SecretKey"},
    };
    for (const auto& c : cases) {
        const std::string message = ErrorWith(c.Name, c.Json);
        fs::remove(m_Dir / c.Name);
        EXPECT_EQ(message, (m_Dir / c.Name).string() + ": field \"" + c.Field +
                               "\": the number is outside the range of a double");
    }
}
