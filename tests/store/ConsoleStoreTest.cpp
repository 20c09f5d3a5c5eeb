/*
 * Runs uploads and downloads of the CryptoManager console against the local store and judges them
 * by status text, log lines and the bytes stored. SetUp configures the services, then builds the
 * scene objects the console works with. Each test calls AwaitReady before its first Transfer,
 * because a transfer's end is recognised only by the status moving away from its earlier text.
 * Stored reads an object back with a separate command, so an upload isn't confirmed by the console
 * alone.
 */
#include "store/StoreTools.h"
#include "support/EngineTest.h"

#include "engine/LogCapture.h"
#include "engine/SceneObject.h"
#include "engine/ui/InputField.h"
#include "services/CloudAnalyticsMicrosystem.h"
#include "services/CloudServices.h"
#include "tools/CryptoManager.h"

#include <openssl/evp.h>

#include <chrono>
#include <string>
#include <thread>

using engine::LogLevel;

namespace {

// Writes the high four bits of each byte first, so 0x3f becomes "3f"; the 16 bytes of an MD5
// digest give 32 characters.
std::string Md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i)
        hex += {digits[digest[i] >> 4], digits[digest[i] & 15]};
    return hex;
}

// The console against the local store, its objects under a prefix of this test process; the bucket
// is read back through boto3.
class ConsoleStoreTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Tests run in one process share this prefix, so their object names must differ, and
        // missing.bin must not be put by any of them.
        m_Prefix = "console-" + std::to_string(::getpid()) + "/";
        ServicesSettings settings;
        settings.S3 = LocalStore::AdminSettings(); // an operator's tool
        settings.StoragePrefix = m_Prefix;
        const auto dir =
            std::filesystem::path(::testing::TempDir()) / ("console-store-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        CloudServices::Configure(settings, dir);
        engine::SceneObject::Create("CloudServices")->AddComponent<CloudAnalyticsMicrosystem>()->Initialize();
        m_Size = engine::SceneObject::Create("Size")->AddComponent<engine::InputField>();
        m_Name = engine::SceneObject::Create("Name")->AddComponent<engine::InputField>();
        m_Console = engine::SceneObject::Create("Console")->AddComponent<CryptoManager>();
        m_Console->Files = ConsoleSettings::Defaults(dir / "no-files");
        // The size field is attached once here, while the name field is handed to each Upload or
        // Download call by Transfer.
        m_Console->SizeInputField = m_Size;
    }
    // Frames until the status differs from `from`, for up to five seconds of real time.
    std::string AwaitStatusChange(const std::string& from) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // On timeout the unchanged status is returned, so the caller's comparison reports it and
        // the test doesn't hang.
        while (m_Console->Status() == from && std::chrono::steady_clock::now() < until) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return m_Console->Status();
    }
    void AwaitReady() { ASSERT_EQ(AwaitStatusChange("Status"), CryptoManager::kServicesInitialized); }

    std::string Transfer(bool upload, const std::string& name, const std::string& size = "") {
        m_Name->SetText(name);
        m_Size->SetText(size);
        // The cases alternate their outcomes, so that each transfer's own result shows.
        const std::string before = m_Console->Status();
        if (upload)
            m_Console->Upload(*m_Name);
        else
            m_Console->Download(*m_Name);
        return AwaitStatusChange(before);
    }

    std::string Stored(const std::string& name) {
        int status = 0;
        const std::string bytes = CommandStdout(store_tools::StoreEnvironment() + store_tools::BucketTool() +
                                                    " get " + store_tools::Quoted(m_Prefix + name),
                                                &status);
        // Without this check, a failed command with no output would pass for an empty object.
        EXPECT_EQ(status, 0) << name;
        return bytes;
    }

    std::string m_Prefix;
    CryptoManager* m_Console = nullptr;
    engine::InputField* m_Size = nullptr;
    engine::InputField* m_Name = nullptr;
};

TEST_F(ConsoleStoreTest, UploadsCountingBytesAndLogsTheirMd5) {
    AwaitReady();
    engine::LogCapture log;
    EXPECT_EQ(Transfer(true, "three-hundred.bin", "300"), "Upload OK");
    const std::string expected = CryptoManager::UploadBytes(300);
    EXPECT_EQ(Stored("three-hundred.bin"), expected);
    EXPECT_EQ(log.Count(LogLevel::Info, "Finished uploading..."), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "md5 hash = " + Md5Hex(expected)), 1);
}

TEST_F(ConsoleStoreTest, AnEmptyUploadMakesAnEmptyObject) {
    AwaitReady();
    EXPECT_EQ(Transfer(true, "empty.bin", "0"), "Upload OK");
    EXPECT_EQ(Stored("empty.bin"), "");
}

TEST_F(ConsoleStoreTest, DownloadsUpToFourMebibytesAndFailsOnMissingOrLargerObjects) {
    AwaitReady();
    // One object is exactly at the limit and the other a single byte over, which pins the limit as
    // inclusive.
    store_tools::Put(m_Prefix + "limit.bin", std::string(CryptoManager::kMaxDownloadBytes, 'x'));
    store_tools::Put(m_Prefix + "larger.bin", std::string(CryptoManager::kMaxDownloadBytes + 1, 'x'));
    engine::LogCapture log;
    EXPECT_EQ(Transfer(false, "limit.bin"), "Download OK");
    EXPECT_EQ(Transfer(false, "missing.bin"), "Download failed.");
    // Both failures show the same "Download failed." status; only the logged error tells a missing
    // object from an oversized one.
    EXPECT_EQ(log.Count(LogLevel::Error, "not found"), 1);
    // Brings the status back to "Download OK", so that the next failure is a change Transfer can
    // see.
    EXPECT_EQ(Transfer(false, "limit.bin"), "Download OK");
    EXPECT_EQ(Transfer(false, "larger.bin"), "Download failed.");
    EXPECT_EQ(log.Count(LogLevel::Error, "too large"), 1);
}

} // namespace
