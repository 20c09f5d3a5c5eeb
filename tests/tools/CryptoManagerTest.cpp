/*
 * Runs the console component in a scene over key and container files that each test writes, then
 * checks its status text, its container and the log lines it leaves. The files must be in place
 * before StartConsole, because the frame it runs is where the console reads them. A LogCapture is
 * opened just before the step under test, so that its counts cover that step. The last test needs
 * no engine and checks how the settings file moves the two paths.
 */
#include "support/EngineTest.h"
#include "support/TestDirectory.h"

#include "engine/LogCapture.h"
#include "engine/SceneObject.h"
#include "engine/SettingsError.h"
#include "engine/crypto/AesCipher.h"
#include "engine/ui/InputField.h"
#include "tools/CryptoManager.h"

#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::LogLevel;

namespace {

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    // SetUp removes the whole directory, so the folder has to be made again before the stream can
    // open a file in it.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A console over a data directory holding console/out.key and console/out.pzc as the test writes them.
class CryptoManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Files left by an earlier test or run would otherwise stand in for ones this test means
        // to be missing.
        fs::remove_all(m_Dir);
        m_Files = ConsoleSettings::Defaults(m_Dir);
    }

    // A key file and a container with one value and one file, made with that key.
    void WriteGoodFiles(PZCFile::Format format = PZCFile::Format::Authenticated) {
        engine::AesCipher cipher;
        PZCFile pzc;
        pzc.WriteFormat = format;
        pzc.KeyValueStorage.Set("greeting", "hello");
        pzc.FileStorage.Set("data.bin", {1, 2, 3});
        // The key file is the raw key bytes. The IV needs no file, since Serialize puts it into
        // the container.
        WriteBytes(m_Files.KeyFile, cipher.Key());
        WriteBytes(m_Files.ContainerFile, pzc.Serialize(cipher));
    }

    CryptoManager* StartConsole() {
        auto* object = engine::SceneObject::Create("Console");
        m_Size = engine::SceneObject::Create("Size")->AddComponent<engine::InputField>();
        m_Name = engine::SceneObject::Create("Name")->AddComponent<engine::InputField>();
        auto* console = object->AddComponent<CryptoManager>();
        // Set between AddComponent and the first frame, so that the start reads the test's files.
        // The name field is not wired up here, because Upload and Download take it as an argument.
        console->Files = m_Files;
        console->SizeInputField = m_Size;
        Frames(1);
        return console;
    }

    fs::path m_Dir = TestDirectory("console");
    ConsoleSettings m_Files;
    // Both fields stay null until StartConsole has run, and each start points them at new objects.
    engine::InputField* m_Size = nullptr;
    engine::InputField* m_Name = nullptr;
};

TEST_F(CryptoManagerTest, ReadsTheTestContainerAtStartInEitherFormat) {
    for (const auto format : {PZCFile::Format::Authenticated, PZCFile::Format::Legacy}) {
        // Several consoles are started within one test, so the engine is reset before each;
        // ActiveInstance must then be the newest one.
        ResetEngine();
        WriteGoodFiles(format);
        engine::LogCapture log;
        CryptoManager* console = StartConsole();
        EXPECT_EQ(console->Status(), "Crypto OK");
        // Find gives null for a key that is not there, so this has to stop the test before the
        // pointer is read.
        ASSERT_NE(console->Container().KeyValueStorage.Find("greeting"), nullptr);
        EXPECT_EQ(*console->Container().KeyValueStorage.Find("greeting"), "hello");
        EXPECT_EQ(*console->Container().FileStorage.Find("data.bin"), (std::vector<std::uint8_t>{1, 2, 3}));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        // An old container reads, with a warning that nothing vouches for its bytes.
        EXPECT_EQ(log.Count(LogLevel::Warning, "PZC1"), format == PZCFile::Format::Legacy ? 1 : 0);
        EXPECT_EQ(CryptoManager::ActiveInstance(), console);
    }
}

TEST_F(CryptoManagerTest, TestFilesThatDoNotReadLeaveTheStatusAndLogAnError) {
    struct Case {
        const char* Name;
        void (*Damage)(const ConsoleSettings&);
        const char* Logged;
    };
    // The logged fragments tell the stages apart: a file that is absent, a key of impossible
    // length, and a container that the key does not open.
    const std::vector<Case> cases = {
        {"missing key", [](const ConsoleSettings& f) { fs::remove(f.KeyFile); }, "key file"},
        {"missing container", [](const ConsoleSettings& f) { fs::remove(f.ContainerFile); }, "container"},
        {"key of 10 bytes",
         [](const ConsoleSettings& f) { WriteBytes(f.KeyFile, std::vector<std::uint8_t>(10)); },
         "16, 24 or 32"},
        {"another key",
         [](const ConsoleSettings& f) { WriteBytes(f.KeyFile, std::vector<std::uint8_t>(32, 7)); },
         "does not read"},
        {"damaged container",
         [](const ConsoleSettings& f) {
             fs::resize_file(f.ContainerFile, fs::file_size(f.ContainerFile) - 1);
         },
         "does not read"},
        {"one flipped bit in the body",
         [](const ConsoleSettings& f) {
             // Opening for both reading and writing keeps the rest of the file; output alone would
             // truncate it.
             std::fstream file(f.ContainerFile, std::ios::in | std::ios::out | std::ios::binary);
             // The header takes 24 bytes (magic 4, IV 16, length 4), so byte 30 lies in the
             // encrypted body.
             file.seekg(30);
             const char byte = static_cast<char>(file.get() ^ 0x10);
             // get() moved the position on by one, and a file stream needs a seek between reading
             // and writing.
             file.seekp(30);
             file.put(byte);
         },
         "does not read"},
    };
    for (const Case& c : cases) {
        ResetEngine();
        WriteGoodFiles();
        c.Damage(m_Files);
        engine::LogCapture log;
        CryptoManager* console = StartConsole();
        // "Status" is the text a console shows before any result, so a failed start must not have
        // touched it.
        EXPECT_EQ(console->Status(), "Status") << c.Name;
        EXPECT_EQ(log.Count(LogLevel::Error, c.Logged), 1) << c.Name;
    }
}

TEST_F(CryptoManagerTest, UploadBytesCountUpModulo256) {
    const std::string bytes = CryptoManager::UploadBytes(300);
    ASSERT_EQ(bytes.size(), 300u);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(static_cast<unsigned char>(bytes[i]), i % 256) << i;
    // 299 = 256 + 43, so the count has wrapped once.
    EXPECT_EQ(static_cast<unsigned char>(bytes[299]), 43);
    EXPECT_TRUE(CryptoManager::UploadBytes(0).empty());
}

TEST_F(CryptoManagerTest, BadSizesNamesAndMissingStorageEndWithAnErrorAndKeepTheStatus) {
    WriteGoodFiles();
    CryptoManager* console = StartConsole();
    struct Case {
        const char* Size;
        const char* Name;
        const char* Logged;
    };
    // Each row fails at one step: the size, then the object name, then the storage. The last row
    // has a good size and name, so it gets as far as the storage.
    const std::vector<Case> uploads = {
        {"abc", "test.bin", "not a whole number"},       {"", "test.bin", "not a whole number"},
        {"-5", "test.bin", "not a whole number"},        {"12.5", "test.bin", "not a whole number"},
        {"300", "../config.json", "not an object name"}, {"300", "", "not an object name"},
        {"300", "test.bin", "does not exist yet"},
    };
    for (const Case& c : uploads) {
        m_Size->SetText(c.Size);
        m_Name->SetText(c.Name);
        engine::LogCapture log;
        console->Upload(*m_Name);
        EXPECT_EQ(log.Count(LogLevel::Error, c.Logged), 1) << c.Size << " " << c.Name;
        EXPECT_EQ(console->Status(), "Crypto OK");
    }
    for (const char* name : {"../x", "/abs", "test.bin"}) {
        m_Name->SetText(name);
        engine::LogCapture log;
        console->Download(*m_Name);
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << name;
        EXPECT_EQ(console->Status(), "Crypto OK");
    }
}

TEST_F(CryptoManagerTest, AnUploadLargerThan4MiBIsRefusedWithAStatusThatSaysSo) {
    WriteGoodFiles();
    CryptoManager* console = StartConsole();
    m_Name->SetText("test.bin");
    m_Size->SetText("4194304"); // the cap itself goes on, here to the missing storage
    {
        engine::LogCapture log;
        console->Upload(*m_Name);
        EXPECT_EQ(log.Count(LogLevel::Error, "does not exist yet"), 1);
        EXPECT_EQ(console->Status(), "Crypto OK");
    }
    // One byte over the cap of 4 * 1024 * 1024, and the largest 32-bit int, which still parses and
    // so must be stopped by the cap.
    for (const char* size : {"4194305", "2147483647"}) {
        m_Size->SetText(size);
        engine::LogCapture log;
        console->Upload(*m_Name);
        EXPECT_EQ(log.Count(LogLevel::Error, "4194304"), 1) << size;
        EXPECT_EQ(console->Status(), CryptoManager::kUploadTooLarge) << size;
    }
}

TEST(ConsoleSettingsTest, DefaultsLieInTheDataDirectoryAndTheFileMayMoveThem) {
    const fs::path dir = TestDirectory("console-settings");
    // A settings file that is not there gives the defaults, not an error.
    const ConsoleSettings defaults = ConsoleSettings::Load(dir / "missing.json", dir / "data");
    EXPECT_EQ(defaults.KeyFile, dir / "data/console/out.key");
    EXPECT_EQ(defaults.ContainerFile, dir / "data/console/out.pzc");
    std::ofstream(dir / "console.json") << R"({"KeyFile": "keys/k.bin", "ContainerFile": "/abs/c.pzc"})";
    const ConsoleSettings moved = ConsoleSettings::Load(dir / "console.json", dir / "data");
    // A relative path is taken from the data directory, not from the folder of console.json; an
    // absolute one stays as written.
    EXPECT_EQ(moved.KeyFile, dir / "data/keys/k.bin");
    EXPECT_EQ(moved.ContainerFile, fs::path("/abs/c.pzc"));
    std::ofstream(dir / "bad.json") << R"({"KeyFile": 3})";
    EXPECT_THROW(ConsoleSettings::Load(dir / "bad.json", dir / "data"), engine::SettingsError);
}

} // namespace
