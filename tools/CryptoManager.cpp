/*
 * Drives a storage console. At the start it tests whether a local container opens with a local
 * key; on request it uploads generated bytes or downloads an object. Update fetches the storage
 * client and key prefix once the cloud services are ready, and until then both requests only log
 * an error. Replies arrive on a worker thread and reach the screen through the shared status,
 * which Update copies to the label each frame.
 */
#include "tools/CryptoManager.h"

#include "engine/AssetFiles.h"
#include "engine/BoundedFile.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/crypto/AesCipher.h"
#include "engine/net/S3Client.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "services/CloudAnalyticsMicrosystem.h"
#include "services/CloudServices.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <vector>

namespace {

// Logs the reason itself, so callers just return on none. The size limit keeps a huge file from
// being loaded whole.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& path, const char* what) {
    std::string error;
    auto bytes = engine::BoundedFile::ReadBytes(path, engine::BoundedFile::kContainerLimit, &error);
    if (!bytes)
        engine::Log::Error(std::string("Cannot read the console's ") + what + " " + path.string() + ": " +
                           error);
    return bytes;
}

} // namespace

void CryptoManager::Awake() {
    s_ActiveInstance = this;
}

// The cipher is needed only for this import, while the container's contents stay in m_Container.
// After a failure the status text stays as it was and the log tells why.
void CryptoManager::Start() {
    engine::AesCipher cipher;
    if (TestPZCImport(cipher, m_Container, Files))
        m_StatusTest->Set("Crypto OK");
}

void CryptoManager::Update() {
    // The flag makes this run once; otherwise the next frame would overwrite a later status such
    // as "Upload OK".
    if (CloudAnalyticsMicrosystem::ServiceIsReady() && !m_ServiceInitialized) {
        m_ServiceInitialized = true;
        m_StatusTest->Set(kServicesInitialized);
        if (std::shared_ptr<CloudServices> services = CloudServices::Instance()) {
            m_Storage = services->StoreClient();
            m_StoragePrefix = services->Settings().StoragePrefix;
        }
    }
    if (engine::Text* label = m_Text.Get())
        label->SetText(m_StatusTest->Get());
}

// The steps depend on each other: the key must be read and have a valid length before the cipher
// takes it, and the container can only be read with that cipher. The cipher keeps the key even
// when the container then fails.
bool CryptoManager::TestPZCImport(engine::AesCipher& aesCrypto, PZCFile& pzc, const ConsoleSettings& files) {
    const auto key = ReadFile(files.KeyFile, "key file");
    if (!key)
        return false;
    if (!engine::AesCipher::IsValidKeyLength(key->size())) {
        engine::Log::Error("The console's key file " + files.KeyFile.string() + " holds " +
                           std::to_string(key->size()) + " bytes; an AES key has 16, 24 or 32");
        return false;
    }
    aesCrypto.SetKey(*key);
    const auto container = ReadFile(files.ContainerFile, "container");
    if (!container)
        return false;
    if (!pzc.Deserialize(*container, aesCrypto)) {
        engine::Log::Error("The console's container " + files.ContainerFile.string() +
                           " does not read with its key file (wrong key or damaged file)");
        return false;
    }
    // An old container still counts as success; the warning is the only difference.
    if (PZCFile::FormatOf(*container) == PZCFile::Format::Legacy)
        engine::Log::Warning("The console's container " + files.ContainerFile.string() +
                             " is an old PZC1 container, which carries no check against damage");
    engine::Log::Info("The console's container holds " + std::to_string(pzc.KeyValueStorage.Count()) +
                      " values and " + std::to_string(pzc.FileStorage.Count()) + " files");
    return true;
}

void CryptoManager::Download(const engine::InputField& filename) {
    Download(filename.GetText());
}

void CryptoManager::Upload(const engine::InputField& filename) {
    const std::string sizeText = SizeInputField ? SizeInputField->GetText() : std::string();
    const std::optional<int> size = engine::NumberText::ParseInt(sizeText);
    // Zero passes and uploads an empty object.
    if (!size || *size < 0) {
        engine::Log::Error("Upload: the size \"" + sizeText + "\" is not a whole number of bytes");
        return;
    }
    Upload(filename.GetText(), *size);
}

// Fills the bytes with 0 to 255 over and over, so 300 bytes end with 299 % 256 = 43. A negative
// size gives an empty string.
std::string CryptoManager::UploadBytes(int size) {
    std::string bytes(static_cast<std::size_t>(std::max(size, 0)), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i % 256);
    return bytes;
}

// The action only names the request in the log. The status text does not change when a name is
// refused.
bool CryptoManager::IsAcceptableName(const std::string& filename, const char* action) {
    if (engine::AssetFiles::IsSafeName(filename))
        return true;
    engine::Log::Error(std::string(action) + ": \"" + filename +
                       "\" is not an object name (it must be a relative name without \"..\")");
    return false;
}

// Joins only the parts that exist: a status of 0 leaves out the HTTP part and an empty message the
// last one. The callbacks call it from the worker thread without an object, so it must stay static
// and use nothing but its arguments.
std::string CryptoManager::FailureText(const char* action, const std::string& key,
                                       const engine::S3Result& result) {
    std::string text =
        std::string(action) + " of " + key + " failed: " + engine::S3OutcomeName(result.Outcome);
    if (result.Status != 0)
        text += " (HTTP " + std::to_string(result.Status) + ")";
    if (!result.Message.empty())
        text += ": " + result.Message;
    return text;
}

// Size, name and client are checked before any bytes are made, so a refused upload costs no
// memory. A size of exactly kMaxUploadBytes is accepted.
void CryptoManager::Upload(const std::string& filename, int size) {
    // The bytes are made on the main thread: a size typed without a limit would stall the game.
    if (size > kMaxUploadBytes) {
        engine::Log::Error("Upload: " + std::to_string(size) + " bytes is more than the " +
                           std::to_string(kMaxUploadBytes) + " an upload may send");
        m_StatusTest->Set(kUploadTooLarge);
        return;
    }
    if (!IsAcceptableName(filename, "Upload"))
        return;
    if (!m_Storage) {
        engine::Log::Error("Upload: the cloud storage client does not exist yet");
        return;
    }
    std::string bytes;
    try {
        bytes = UploadBytes(size);
    } catch (const std::bad_alloc&) {
        // Running out of memory ends this one request, not the game.
        engine::Log::Error("Upload: there is no memory for " + std::to_string(size) + " bytes");
        return;
    }
    // The prefix is joined without a separator: "test/" and "a.bin" give "test/a.bin". The
    // callback holds its own copies of key and status instead of this object, so the reply may
    // arrive after the console is gone.
    const std::string key = m_StoragePrefix + filename;
    // Runs on the cloud client's worker thread: it touches only the shared status and the log.
    m_Storage->PutObject(key, std::move(bytes), "application/octet-stream",
                         [status = m_StatusTest, key](const engine::S3Result& result) {
                             if (result.Ok()) {
                                 status->Set("Upload OK");
                                 engine::Log::Info("Finished uploading...");
                                 engine::Log::Info("md5 hash = " + result.ETag);
                             } else {
                                 engine::Log::Info(FailureText("Upload", key, result));
                                 status->Set("Upload failed");
                             }
                         });
}

// Refuses a bad name or a missing client before any request is sent, as Upload does. The call
// returns without a result; the outcome shows up later in the status and, for a failure, in the
// log.
void CryptoManager::Download(const std::string& filename) {
    if (!IsAcceptableName(filename, "Download"))
        return;
    if (!m_Storage) {
        engine::Log::Error("Download: the cloud storage client does not exist yet");
        return;
    }
    const std::string key = m_StoragePrefix + filename;
    // A larger object is cut off at the limit and fails; the downloaded bytes are not used further.
    m_Storage->GetObject(key, kMaxDownloadBytes, "",
                         [status = m_StatusTest, key](const engine::S3Result& result) {
                             if (!result.Ok()) {
                                 engine::Log::Error(FailureText("Download", key, result));
                                 status->Set("Download failed.");
                                 return;
                             }
                             status->Set("Download OK");
                         });
}
