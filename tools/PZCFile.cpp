/*
 * Packs the two storages into one encrypted container and reads them back. Writing builds the
 * plain body, encrypts it behind a header of magic, IV and plain length, and for the newer layout
 * appends a tag over all of that. Reading runs the other way: the magic picks the layout, the tag
 * is checked if there is one, then the body is decrypted and parsed by readers that share one
 * advancing offset. Those helpers throw when a field does not fit, and Deserialize turns every
 * exception into false.
 */
#include "tools/PZCFile.h"

#include "engine/crypto/AesCipher.h"
#include "engine/crypto/HmacSha256.h"
#include "engine/crypto/HmacSha256Stream.h"
#include "engine/crypto/KeyDerivation.h"
#include "tools/BinaryWriter.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <locale>
#include <stdexcept>
#include <string_view>

namespace {

constexpr std::uint8_t kLegacyMagic[4] = {'P', 'Z', 'C', '1'};
constexpr std::uint8_t kAuthenticatedMagic[4] = {'P', 'Z', 'C', '2'};
constexpr std::size_t kMagicSize = sizeof kLegacyMagic;
constexpr int kIntSize = 4;
// The MAC key is drawn from the container key under this label, so it never equals the AES key.
constexpr std::string_view kMacKeyLabel = "Fragmora container PZC2 HMAC-SHA-256 key";

// The header states the tag's length as a plain number; this stops the build if it and the HMAC's
// size ever differ.
static_assert(PZCFile::kTagSize == engine::HmacSha256::kSize);

// The MAC key for a container key, wiped when it goes out of scope.
class MacKey {
public:
    explicit MacKey(std::span<const std::uint8_t> containerKey)
        : m_Key(engine::KeyDerivation::Derive(containerKey, kMacKeyLabel, engine::HmacSha256::kSize)) {}
    ~MacKey() { engine::KeyDerivation::Wipe(m_Key); }
    // A copy would be a second buffer holding the key, so copying is ruled out.
    MacKey(const MacKey&) = delete;
    MacKey& operator=(const MacKey&) = delete;
    std::span<const std::uint8_t> Bytes() const { return m_Key; }

private:
    std::vector<std::uint8_t> m_Key;
};

std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The n bytes at offset, refused when the data cannot hold them.
std::span<const std::uint8_t> Take(std::span<const std::uint8_t> data, int offset, std::int64_t n) {
    // The offset is checked before it is subtracted, so the unsigned difference cannot wrap. With
    // 10 bytes, offset 8 and n = 4, only 2 remain and the call throws.
    if (offset < 0 || n < 0 || static_cast<std::uint64_t>(offset) > data.size() ||
        static_cast<std::uint64_t>(n) > data.size() - static_cast<std::size_t>(offset))
        throw std::out_of_range("The container ends before a field it announces");
    return data.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(n));
}

std::int32_t ReadInt(std::span<const std::uint8_t> data, int& offset) {
    // Take throws before the offset moves, so a failed read leaves it where it was.
    const auto bytes = Take(data, offset, kIntSize);
    offset += kIntSize;
    std::uint32_t bits = 0;
    // Lowest byte first: 01 02 00 00 gives 1 + 2 * 256 = 513.
    for (int i = 0; i < kIntSize; ++i)
        bits |= std::uint32_t{bytes[static_cast<std::size_t>(i)]} << (8 * i);
    return static_cast<std::int32_t>(bits);
}

// A length-prefixed run of bytes at offset; offset advances past it.
std::span<const std::uint8_t> ReadBlock(std::span<const std::uint8_t> data, int& offset) {
    const std::int32_t length = ReadInt(data, offset);
    // A negative length stays negative when widened to 64 bits, and Take refuses it.
    const auto bytes = Take(data, offset, length);
    offset += length;
    return bytes;
}

// A positive count, refused when the remaining bytes cannot hold that many entries (8 bytes each at
// least), so that a damaged count fails at once.
int ReadCount(std::span<const std::uint8_t> data, int& offset) {
    const std::int32_t count = ReadInt(data, offset);
    // A negative count reads as an empty list, not as an error.
    if (count <= 0)
        return 0;
    // The offset already stands past the count. Three entries need 3 * 2 * 4 = 24 more bytes, for
    // the two length fields of each; the product is taken in 64 bits so it cannot overflow.
    if (static_cast<std::uint64_t>(count) * 2 * kIntSize > data.size() - static_cast<std::size_t>(offset))
        throw std::out_of_range("The container announces more entries than it holds");
    return count;
}

// The map's entries in the body's order, which does not depend on the map's order.
template <typename V>
std::vector<const typename engine::OrderedMap<std::string, V>::Entry*>
SortedEntries(const engine::OrderedMap<std::string, V>& map) {
    // The pointers lead into the map itself, so the map must not change while they are in use.
    std::vector<const typename engine::OrderedMap<std::string, V>::Entry*> entries;
    entries.reserve(static_cast<std::size_t>(map.Count()));
    for (const auto& entry : map)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return PZCFile::NameBefore(a->Key, b->Key); });
    return entries;
}

template <typename V>
void WriteEntries(const engine::OrderedMap<std::string, V>& map, BinaryWriter& writer) {
    const auto entries = SortedEntries(map);
    // The layout per entry is name length, name, value length, value. The Deserialize methods and
    // BodySize count on exactly this order, and so does PZCStreamReader.
    writer.WriteLength(entries.size());
    for (const auto* entry : entries) {
        writer.WriteLength(entry->Key.size());
        writer.Write(BytesOf(entry->Key));
        writer.WriteLength(entry->Value.size());
        if constexpr (std::is_same_v<V, std::string>)
            writer.Write(BytesOf(entry->Value));
        else
            writer.Write(entry->Value);
    }
}

std::string TextOf(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

std::vector<std::uint8_t> PZCFile::Serialize(const engine::AesCipher& cryptoProvider) {
    CryptoIV = cryptoProvider.IV();
    CryptoKey = cryptoProvider.Key();

    std::vector<std::uint8_t> body;
    // Reserving the larger of the two sizes lets the body grow without moving; a negative
    // MaxCapacity counts as 0.
    body.reserve(std::max(static_cast<std::size_t>(std::max(MaxCapacity, 0)), BodySize()));
    BinaryWriter writer(body);
    SerializeKeyValueStorage(writer);
    SerializeFileStorage(writer);

    const bool authenticated = WriteFormat == Format::Authenticated;
    std::vector<std::uint8_t> file;
    // The extra block leaves room for the padding, which lengthens the ciphertext beyond the body.
    file.reserve(kMagicSize + CryptoIV.size() + kIntSize + body.size() + engine::AesTransform::kBlockSize +
                 (authenticated ? kTagSize : 0));
    BinaryWriter header(file);
    header.Write(authenticated ? kAuthenticatedMagic : kLegacyMagic);
    header.Write(CryptoIV);
    // The length is that of the plain body, not of the ciphertext. Two empty storages give an
    // 8-byte body, the two zero counts, which encrypts to one 16-byte block.
    header.WriteLength(body.size());
    EncryptBytes(body, cryptoProvider, file);
    if (authenticated) {
        // The tag must be computed while the file holds magic, IV, length and ciphertext but not
        // yet the tag itself. The temporary MacKey lives until the end of this statement, so its
        // bytes stay valid during the computation.
        const engine::HmacSha256::Tag tag = engine::HmacSha256::Compute(MacKey(CryptoKey).Bytes(), file);
        header.Write(tag);
    }
    return file;
}

bool PZCFile::NameBefore(std::string_view a, std::string_view b) {
    const auto& collate = std::use_facet<std::collate<char>>(std::locale());
    const int order = collate.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
    // Without the byte comparison, names that collate equal would have no fixed order, and the
    // same content could give different bodies.
    return order != 0 ? order < 0 : a < b;
}

std::unique_ptr<engine::HmacSha256Stream> PZCFile::TagStream(std::span<const std::uint8_t> containerKey) {
    // The MAC key is wiped as soon as the stream has been built from it.
    return std::make_unique<engine::HmacSha256Stream>(MacKey(containerKey).Bytes());
}

std::span<const std::uint8_t, 4> PZCFile::MagicOf(Format format) {
    return format == Format::Legacy ? std::span<const std::uint8_t, 4>(kLegacyMagic)
                                    : std::span<const std::uint8_t, 4>(kAuthenticatedMagic);
}

std::optional<PZCFile::Format> PZCFile::FormatOf(std::span<const std::uint8_t> data) {
    // The comparisons below read four bytes without a check of their own.
    if (data.size() < kMagicSize)
        return std::nullopt;
    if (std::equal(std::begin(kLegacyMagic), std::end(kLegacyMagic), data.begin()))
        return Format::Legacy;
    if (std::equal(std::begin(kAuthenticatedMagic), std::end(kAuthenticatedMagic), data.begin()))
        return Format::Authenticated;
    return std::nullopt;
}

bool PZCFile::Deserialize(std::span<const std::uint8_t> serializedData, engine::AesCipher& aesCrypto) {
    if (serializedData.size() < kMagicSize)
        return false;
    try {
        // Set before the magic is looked at, so it changes even for data that is then refused.
        CryptoKey = aesCrypto.Key();
        const std::optional<Format> format = FormatOf(serializedData);
        if (!format)
            return false;
        if (*format == Format::Legacy)
            return ReadUnsealed(serializedData, aesCrypto);
        // With a 16-byte IV this is 4 + 16 + 4 + 32 = 56 bytes. The test must come before the tag
        // is split off, since first and last need that many bytes to exist.
        const std::size_t smallest = kMagicSize + aesCrypto.IV().size() + kIntSize + kTagSize;
        if (serializedData.size() < smallest)
            return false;
        const auto unsealed = serializedData.first(serializedData.size() - kTagSize);
        // Checked before anything is decrypted or read, so damaged bytes never reach the body reader.
        if (!engine::HmacSha256::Verify(MacKey(CryptoKey).Bytes(), unsealed, serializedData.last(kTagSize)))
            return false;
        // The tag is left off here because the reader takes everything after the length field as
        // ciphertext.
        return ReadUnsealed(unsealed, aesCrypto);
    } catch (...) {
        return false;
    }
}

bool PZCFile::ReadUnsealed(std::span<const std::uint8_t> unsealed, engine::AesCipher& aesCrypto) {
    int offset = static_cast<int>(kMagicSize);
    std::vector<std::uint8_t> iv(aesCrypto.IV().size());
    ReadFromSerializedData(unsealed, offset, iv);
    CryptoIV = iv;
    // This must precede DecryptBytes, which builds its decryptor from the cipher. The cipher keeps
    // the file's IV even if a later step fails.
    aesCrypto.SetIV(iv);
    const std::int32_t plainLength = ReadInt(unsealed, offset);
    const std::vector<std::uint8_t> body = DecryptBytes(unsealed, offset, aesCrypto, plainLength);
    int bodyOffset = 0;
    // Nothing marks the border between the two lists, so they must be read in the order Serialize
    // wrote them, with one offset running through both.
    DeserializeKeyValueStorage(body, bodyOffset);
    DeserializeFileStorage(body, bodyOffset);
    // Bytes left over after the second list mean that a count or length was wrong, so the
    // container is refused although each field fitted.
    return bodyOffset == plainLength;
}

std::vector<std::uint8_t> PZCFile::DecryptBytes(std::span<const std::uint8_t> dataToDecrypt, int startOffset,
                                                const engine::AesCipher& cryptoProvider, int finalLength) {
    if (dataToDecrypt.empty())
        return {};
    if (startOffset < 0 || static_cast<std::size_t>(startOffset) > dataToDecrypt.size())
        throw std::out_of_range("The encrypted body starts outside the container");
    const auto ciphertext = dataToDecrypt.subspan(static_cast<std::size_t>(startOffset));
    // A plain length the ciphertext cannot hold is refused before anything is allocated for it.
    if (finalLength < 0 || static_cast<std::size_t>(finalLength) > ciphertext.size())
        throw std::out_of_range("The container's plain length does not match its encrypted body");
    // Sized for the transform's largest output, since Update and Final write straight into it; the
    // size is cut to finalLength at the end.
    std::vector<std::uint8_t> plain(engine::AesTransform::MaxOutputSize(ciphertext.size()));
    const auto decryptor = cryptoProvider.CreateDecryptor();
    std::size_t size = decryptor->Update(ciphertext, plain.data());
    size += decryptor->Final(plain.data() + size);
    // Clears anything past the bytes the transform reported. If 16 bytes of ciphertext yield 8 and
    // finalLength is 12, bytes 8 to 11 are zero.
    if (size < plain.size())
        std::fill(plain.begin() + static_cast<std::ptrdiff_t>(size), plain.end(), std::uint8_t{0});
    plain.resize(static_cast<std::size_t>(finalLength));
    return plain;
}

void PZCFile::EncryptBytes(std::span<const std::uint8_t> dataToEncrypt,
                           const engine::AesCipher& cryptoProvider, std::vector<std::uint8_t>& target) {
    if (dataToEncrypt.empty())
        return;
    // The target already holds the header, so the ciphertext goes after it. The buffer is first
    // grown to the largest possible output and then trimmed to what was really written.
    const std::size_t start = target.size();
    target.resize(start + engine::AesTransform::MaxOutputSize(dataToEncrypt.size()));
    const auto encryptor = cryptoProvider.CreateEncryptor();
    std::size_t size = encryptor->Update(dataToEncrypt, target.data() + start);
    size += encryptor->Final(target.data() + start + size);
    target.resize(start + size);
}

void PZCFile::SerializeKeyValueStorage(BinaryWriter& writer) const {
    WriteEntries(KeyValueStorage, writer);
}

void PZCFile::SerializeFileStorage(BinaryWriter& writer) const {
    WriteEntries(FileStorage, writer);
}

void PZCFile::DeserializeKeyValueStorage(std::span<const std::uint8_t> decryptedBytes, int& offset) {
    // Cleared before the count is read, so entries from an earlier read cannot mix with the new
    // ones, even when the count itself is refused.
    KeyValueStorage.Clear();
    const int count = ReadCount(decryptedBytes, offset);
    for (int i = 0; i < count; ++i) {
        // The name is read in its own statement because C++ does not fix the order in which
        // arguments are evaluated; with both reads inside the Set call, name and value could swap.
        std::string key = TextOf(ReadBlock(decryptedBytes, offset));
        KeyValueStorage.Set(key, TextOf(ReadBlock(decryptedBytes, offset)));
    }
}

void PZCFile::DeserializeFileStorage(std::span<const std::uint8_t> decryptedBytes, int& offset) {
    FileStorage.Clear();
    const int count = ReadCount(decryptedBytes, offset);
    for (int i = 0; i < count; ++i) {
        std::string name = TextOf(ReadBlock(decryptedBytes, offset));
        const auto content = ReadBlock(decryptedBytes, offset);
        // The content is copied, since the block is a view into the decrypted body, which is gone
        // once ReadUnsealed returns.
        FileStorage.Set(name, std::vector<std::uint8_t>(content.begin(), content.end()));
    }
}

void PZCFile::ReadFromSerializedData(std::span<const std::uint8_t> serializedData, int& offset,
                                     std::span<std::uint8_t> targetArray) {
    // The size of the target decides how many bytes are taken, so the caller must size it
    // beforehand.
    const auto bytes = Take(serializedData, offset, static_cast<std::int64_t>(targetArray.size()));
    std::copy(bytes.begin(), bytes.end(), targetArray.begin());
    offset += static_cast<int>(targetArray.size());
}

std::size_t PZCFile::BodySize() const {
    // Starts with the two list counts; each entry adds two length fields and its bytes. One value
    // "ab" = "xyz" and no files make 8 + 8 + 5 = 21. The result just sizes a reservation, so a
    // wrong sum would cost a reallocation, not the content.
    std::size_t size = 2 * kIntSize;
    for (const auto& entry : KeyValueStorage)
        size += 2 * kIntSize + entry.Key.size() + entry.Value.size();
    for (const auto& entry : FileStorage)
        size += 2 * kIntSize + entry.Key.size() + entry.Value.size();
    return size;
}
