#pragma once

#include "engine/crypto/AesTransform.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

// AES in CBC mode with PKCS#7 padding. Holds a key and an IV, both readable and settable; the key's
// length picks AES-128, -192 or -256. Made with a fresh random 256-bit key and IV.
class AesCipher {
public:
    // Throws CryptoError when the system's random generator fails.
    AesCipher();
    ~AesCipher();
    AesCipher(const AesCipher&) = default;
    AesCipher& operator=(const AesCipher&) = default;

    const std::vector<std::uint8_t>& Key() const { return m_Key; }
    // Throws CryptoError unless the key is 16, 24 or 32 bytes long; the key stays as it was then.
    void SetKey(std::span<const std::uint8_t> key);
    const std::vector<std::uint8_t>& IV() const { return m_IV; }
    // Throws CryptoError unless the IV is one block (16 bytes) long.
    void SetIV(std::span<const std::uint8_t> iv);
    // The length of an IV in bytes.
    static constexpr int IVLength() { return static_cast<int>(AesTransform::kBlockSize); }

    std::unique_ptr<AesTransform> CreateEncryptor() const { return CreateEncryptor(m_Key, m_IV); }
    std::unique_ptr<AesTransform> CreateDecryptor() const { return CreateDecryptor(m_Key, m_IV); }
    static std::unique_ptr<AesTransform> CreateEncryptor(std::span<const std::uint8_t> key,
                                                         std::span<const std::uint8_t> iv);
    static std::unique_ptr<AesTransform> CreateDecryptor(std::span<const std::uint8_t> key,
                                                         std::span<const std::uint8_t> iv);

    static bool IsValidKeyLength(std::size_t length) { return length == 16 || length == 24 || length == 32; }
    // Fills out with bytes of the system's cryptographic random generator; throws CryptoError.
    static void RandomBytes(std::span<std::uint8_t> out);

private:
    std::vector<std::uint8_t> m_Key;
    std::vector<std::uint8_t> m_IV;
};

} // namespace engine
