#include "tools/CryptoManager.h"

#include "engine/AssetFiles.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/crypto/AesCipher.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace {

std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& path, const char* what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Error(std::string("Cannot read the console's ") + what + " " + path.string() + ": " +
                           std::strerror(errno));
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        engine::Log::Error(std::string("Cannot read the console's ") + what + " " + path.string());
        return std::nullopt;
    }
    return bytes;
}

} // namespace

void CryptoManager::Awake() {
    s_ActiveInstance = this;
}

void CryptoManager::Start() {
    engine::AesCipher cipher;
    if (TestPZCImport(cipher, m_Container, Files))
        m_StatusTest->Set("Crypto OK");
}

void CryptoManager::Update() {
    if (engine::Text* label = m_Text.Get())
        label->SetText(m_StatusTest->Get());
}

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
    if (!size || *size < 0) {
        engine::Log::Error("Upload: the size \"" + sizeText + "\" is not a whole number of bytes");
        return;
    }
    Upload(filename.GetText(), *size);
}

std::string CryptoManager::UploadBytes(int size) {
    std::string bytes(static_cast<std::size_t>(std::max(size, 0)), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i % 256);
    return bytes;
}

bool CryptoManager::IsAcceptableName(const std::string& filename, const char* action) {
    if (engine::AssetFiles::IsSafeName(filename))
        return true;
    engine::Log::Error(std::string(action) + ": \"" + filename +
                       "\" is not an object name (it must be a relative name without \"..\")");
    return false;
}

void CryptoManager::Upload(const std::string& filename, int size) {
    if (!IsAcceptableName(filename, "Upload"))
        return;
    (void)size;
    engine::Log::Error("Upload: the cloud storage client does not exist yet");
}

void CryptoManager::Download(const std::string& filename) {
    if (!IsAcceptableName(filename, "Download"))
        return;
    engine::Log::Error("Download: the cloud storage client does not exist yet");
}
