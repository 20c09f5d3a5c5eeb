#pragma once

#include "engine/OrderedMap.h"
#include "tools/PZCFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {
class AesCipher;
}

// Reads a container file in pieces instead of whole, for files larger than memory should hold: the
// tag of an authenticated file is checked over the whole file first, before any byte is decrypted;
// then only the blocks that hold the body's counts, lengths, names and values are decrypted (a CBC
// ciphertext decrypts from any block on), and a stored file's content is decrypted and handed out
// a piece at a time when asked for. Accepts exactly the files PZCFile::Deserialize accepts.
class PZCStreamReader {
public:
    // A stored file: its name, and where its content lies in the plain body.
    struct Entry {
        std::string Name;
        std::uint64_t Offset = 0;
        std::uint64_t Size = 0;
    };

    // Opens the file; throws std::runtime_error ("PATH: reason") when it cannot be read or is larger
    // than a container may be.
    explicit PZCStreamReader(const std::filesystem::path& file);
    ~PZCStreamReader();
    PZCStreamReader(const PZCStreamReader&) = delete;
    PZCStreamReader& operator=(const PZCStreamReader&) = delete;

    // True when the file holds a complete, well-formed container for the cipher's key; fills Values
    // and Files. Never throws.
    bool Read(const engine::AesCipher& cipher);
    // The layout the file's magic names; none for a file that is not a container.
    std::optional<PZCFile::Format> Format() const { return m_Format; }
    const engine::OrderedMap<std::string, std::string>& Values() const { return m_Values; }
    const std::vector<Entry>& Files() const { return m_Files; }
    // Hands the entry's content to sink in pieces, in order. Throws what reading the file or the
    // cipher throws.
    void Copy(const Entry& entry, const std::function<void(std::span<const std::uint8_t>)>& sink) const;

    // Bytes read and decrypted at a time.
    static constexpr std::size_t kPieceSize = std::size_t{1} << 20;

private:
    bool CheckTag();
    // Reads the header and the last block's padding; false when they do not fit a container.
    bool ReadLayout();
    void ReadIndex();
    // n plain bytes of the body from offset on into out; throws std::out_of_range past the body.
    void ReadPlain(std::uint64_t offset, std::span<std::uint8_t> out) const;
    // The same with a buffer of the caller's for the ciphertext, kept across calls.
    void ReadPlain(std::uint64_t offset, std::span<std::uint8_t> out,
                   std::vector<std::uint8_t>& scratch) const;
    std::uint32_t ReadInt(std::uint64_t& offset) const;
    std::string ReadText(std::uint64_t& offset) const;
    void ReadAt(std::uint64_t at, std::span<std::uint8_t> out) const;

    std::filesystem::path m_Path;
    int m_Fd = -1;
    std::uint64_t m_Size = 0;
    std::optional<PZCFile::Format> m_Format;
    std::vector<std::uint8_t> m_Key;
    std::vector<std::uint8_t> m_IV;
    // Where the ciphertext starts and how long it is, the body length P the header announces, and
    // the bytes the ciphertext decrypts to (past them, up to P, the body reads as zeros).
    std::uint64_t m_CipherStart = 0;
    std::uint64_t m_CipherSize = 0;
    std::uint64_t m_PlainSize = 0;
    std::uint64_t m_DecryptedSize = 0;
    engine::OrderedMap<std::string, std::string> m_Values;
    std::vector<Entry> m_Files;
};
