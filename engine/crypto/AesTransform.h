#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct evp_cipher_ctx_st;

namespace engine {

// One AES-CBC encryption or decryption with PKCS#7 padding, fed in pieces like a stream. Made by
// AesCipher; throws CryptoError on failure.
class AesTransform {
public:
    enum class Direction { Encrypt, Decrypt };
    // Unpadded transforms take whole blocks only: a CBC ciphertext can be decrypted from any block
    // on, with the block before it as the IV.
    enum class Padding { Pkcs7, None };

    AesTransform(Direction direction, std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                 Padding padding = Padding::Pkcs7);
    ~AesTransform();
    AesTransform(const AesTransform&) = delete;
    AesTransform& operator=(const AesTransform&) = delete;

    // The most bytes that Update and Final together may write for inputSize bytes in.
    static std::size_t MaxOutputSize(std::size_t inputSize) { return inputSize + kBlockSize; }
    // Passes input through; out needs room for input.size() + one block. Returns the bytes written.
    std::size_t Update(std::span<const std::uint8_t> input, std::uint8_t* out);
    // Finishes the last block (pads it, or checks and strips its padding); out needs one block.
    std::size_t Final(std::uint8_t* out);
    // Update and Final over all of input.
    std::vector<std::uint8_t> TransformAll(std::span<const std::uint8_t> input);

    static constexpr std::size_t kBlockSize = 16;

private:
    evp_cipher_ctx_st* m_Context = nullptr;
    Direction m_Direction;
};

} // namespace engine
