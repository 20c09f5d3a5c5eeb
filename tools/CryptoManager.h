#pragma once

#include "engine/Ref.h"
#include "engine/SceneSingleton.h"
#include "tools/ConsoleSettings.h"
#include "tools/ConsoleStatus.h"
#include "tools/PZCFile.h"

#include <memory>
#include <string>

namespace engine {
class AesCipher;
class InputField;
class S3Client;
class Text;
struct S3Result;
} // namespace engine

// The storage test console: reads the test container with its key file at start, and uploads and
// downloads objects named in a text field to and from the cloud storage. One status text shows in
// its label; details go to the log. Keys are never logged.
class CryptoManager : public engine::SceneSingleton<CryptoManager> {
public:
    // The label that shows the status.
    engine::Ref<engine::Text> m_Text;
    // The size in bytes of the object an upload makes.
    engine::Ref<engine::InputField> SizeInputField;
    ConsoleSettings Files;

    // The largest object a download takes, and the largest an upload makes.
    static constexpr int kMaxDownloadBytes = 4194304;
    static constexpr int kMaxUploadBytes = kMaxDownloadBytes;
    // The status when a larger upload is asked for.
    static constexpr const char* kUploadTooLarge = "Upload refused: at most 4 MiB";
    // The status once the cloud storage client has been obtained.
    static constexpr const char* kServicesInitialized = "Cloud services initialized";

    // For the download control: downloads the object named in the field.
    void Download(const engine::InputField& filename);
    // For the upload control: uploads an object of SizeInputField's size under the field's name.
    void Upload(const engine::InputField& filename);

    // The status text set last (any thread may have set it).
    std::string Status() const { return m_StatusTest->Get(); }
    // The container read at start.
    const PZCFile& Container() const { return m_Container; }
    // The bytes an upload of that size sends: byte i holds i mod 256.
    static std::string UploadBytes(int size);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Download(const std::string& filename);
    void Upload(const std::string& filename, int size);
    // Sets the cipher's key from the key file and reads the container file into pzc; false (logged)
    // when a file cannot be read, the key does not fit AES or the container does not read.
    static bool TestPZCImport(engine::AesCipher& aesCrypto, PZCFile& pzc, const ConsoleSettings& files);
    // False (logged) for a typed object name that is empty, absolute or climbs out with "..".
    static bool IsAcceptableName(const std::string& filename, const char* action);
    // What a failed transfer logs: the object, the outcome and the store's message.
    static std::string FailureText(const char* action, const std::string& key,
                                   const engine::S3Result& result);

    bool m_ServiceInitialized = false;
    std::shared_ptr<ConsoleStatus> m_StatusTest = std::make_shared<ConsoleStatus>("Status");
    PZCFile m_Container;
    // The client for the bucket, and the prefix under which the console's objects lie.
    std::shared_ptr<const engine::S3Client> m_Storage;
    std::string m_StoragePrefix;
};
