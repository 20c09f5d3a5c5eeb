#pragma once

#include "engine/OrderedMap.h"
#include "tools/PZCFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class AesCipher;
}

// Writes a container file byte for byte as PZCFile::Serialize makes it, with the files' content read
// from disk in pieces: the body goes through the cipher a piece at a time and the tag is computed
// over the ciphertext as it is written, on a second thread, so that memory stays a few pieces
// whatever the size of the entries. The file replaces the old one atomically.
class PZCStreamWriter {
public:
    // A stored file: its name in the container and the path its content is read from.
    struct Source {
        std::string Name;
        std::filesystem::path Path;
    };

    // Bytes read, encrypted and written at a time.
    static constexpr std::size_t kPieceSize = std::size_t{1} << 20;

    // Writes the container and returns its size in bytes. Throws std::runtime_error ("PATH:
    // reason") when a source cannot be read or changes size meanwhile or the file cannot be
    // written, std::length_error for an entry or body too long for 32-bit lengths, and what the
    // cipher throws; the old file then stays as it was.
    static std::uint64_t Write(const std::filesystem::path& file, PZCFile::Format format,
                               const engine::AesCipher& cipher,
                               const engine::OrderedMap<std::string, std::string>& values,
                               const std::vector<Source>& files);
};
