#pragma once

#include "engine/OrderedMap.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AesCipher;
class HmacSha256Stream;
} // namespace engine
class BinaryWriter;

// Named text values and named files packed into one AES-encrypted file: the magic, the IV, the plain
// body's length P, then the encrypted body (two counted lists of length-prefixed entries, integers
// 32-bit little-endian). The caller's cipher holds the key; the file never stores it.
//
// Two layouts are read and written. "PZC1" ends with the encrypted body and carries no check: a
// damaged body mostly decrypts to other bytes that still read. "PZC2" appends an HMAC-SHA-256 tag
// over everything before it, under a key derived from the cipher's key, so a changed byte is
// refused before the body is decrypted.
class PZCFile {
public:
    enum class Format { Legacy = 1, Authenticated = 2 };
    // The length of the tag that ends an authenticated file.
    static constexpr int kTagSize = 32;

    // The layout Serialize writes.
    Format WriteFormat = Format::Authenticated;
    // Initial capacity of the buffer the plain body is built in; the buffer grows past it.
    int MaxCapacity = 4194304;
    // The cipher's key as of the last Serialize or Deserialize.
    std::vector<std::uint8_t> CryptoKey;
    // The IV of the last Serialize (the cipher's) or Deserialize (the file's).
    std::vector<std::uint8_t> CryptoIV;
    engine::OrderedMap<std::string, std::string> KeyValueStorage;
    engine::OrderedMap<std::string, std::vector<std::uint8_t>> FileStorage;

    // The container file's bytes in WriteFormat, encrypted with the cipher's current key and IV. Entries go
    // in ascending order of their names by the current locale's collation. Throws what the cipher throws, and
    // std::length_error for an entry or body too long for 32-bit lengths.
    std::vector<std::uint8_t> Serialize(const engine::AesCipher& cryptoProvider);
    // True when the bytes held a complete, well-formed container for the cipher's key, in either
    // layout; fills both storages and sets the cipher's IV to the file's. Never throws. An
    // authenticated file whose tag does not match changes nothing but CryptoKey; otherwise, after
    // false the storages' content is not to be relied on.
    bool Deserialize(std::span<const std::uint8_t> serializedData, engine::AesCipher& aesCrypto);
    // The layout the data's magic names; none for data that is not a container.
    static std::optional<Format> FormatOf(std::span<const std::uint8_t> data);
    // The order of entries in the body: the current locale's collation, then byte order for names
    // that collate equal.
    static bool NameBefore(std::string_view a, std::string_view b);
    // A stream that computes the tag of an authenticated file under the container key.
    static std::unique_ptr<engine::HmacSha256Stream> TagStream(std::span<const std::uint8_t> containerKey);
    // The magic that begins a file of the layout.
    static std::span<const std::uint8_t, 4> MagicOf(Format format);

    // finalLength decrypted bytes of the data from startOffset on (bytes the data does not yield
    // stay zero); empty for empty data. Throws std::out_of_range when the offset lies outside the
    // data or finalLength is negative or more than the data from the offset on can hold, and
    // engine::CryptoError when decryption fails.
    static std::vector<std::uint8_t> DecryptBytes(std::span<const std::uint8_t> dataToDecrypt,
                                                  int startOffset, const engine::AesCipher& cryptoProvider,
                                                  int finalLength);

private:
    // Appends the ciphertext of data to target; appends nothing for empty data.
    static void EncryptBytes(std::span<const std::uint8_t> dataToEncrypt,
                             const engine::AesCipher& cryptoProvider, std::vector<std::uint8_t>& target);
    void SerializeKeyValueStorage(BinaryWriter& writer) const;
    void SerializeFileStorage(BinaryWriter& writer) const;
    // Each reads one part of the body from offset on and advances it; throws std::out_of_range
    // for a count or length that the remaining bytes cannot hold.
    void DeserializeKeyValueStorage(std::span<const std::uint8_t> decryptedBytes, int& offset);
    void DeserializeFileStorage(std::span<const std::uint8_t> decryptedBytes, int& offset);
    // The bytes [offset, offset + targetArray.size()) copied into targetArray; offset advances.
    static void ReadFromSerializedData(std::span<const std::uint8_t> serializedData, int& offset,
                                       std::span<std::uint8_t> targetArray);
    // The bytes needed for the plain body, to size its buffer once.
    std::size_t BodySize() const;
    // Reads a file from its IV on, without the tag of an authenticated one; throws what the body
    // readers and the decryption throw.
    bool ReadUnsealed(std::span<const std::uint8_t> unsealed, engine::AesCipher& aesCrypto);
};
