/*
 * Checks that PZCStreamWriter::Write, which takes file contents from source paths, produces the
 * same bytes as PZCFile::Serialize does from memory. Each case builds the same entries twice, once
 * for either side, and compares the results in both layouts. A second test makes Write fail and
 * looks at what is left in the directory.
 */
#include "tools/PZCStreamWriter.h"

#include "engine/crypto/AesCipher.h"
#include "support/TestDirectory.h"
#include "tools/PZCFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes ReadAll(const fs::path& path) {
    // A file that cannot be opened reads as empty here, so a missing output shows up as a
    // mismatch.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Pattern(std::size_t size, std::uint32_t seed) {
    Bytes bytes(size);
    for (auto& byte : bytes) {
        // A linear congruential step, wrapping at 32 bits. The top byte is taken because the low
        // bits of such a generator repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

// Files are given by name and size only; their contents come from Pattern when the case runs.
struct Case {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Values;
    std::vector<std::pair<std::string, std::size_t>> Files;
};

// The streamed file is the one Serialize makes of the same entries, byte for byte, in both layouts:
// entries given out of order, empty ones, and contents that end inside, on and across the pieces
// the writer encrypts at a time.
TEST(PZCStreamWriterTest, WritesTheBytesSerializeMakes) {
    const fs::path dir = TestDirectory("pzc-stream-writer");
    constexpr std::size_t piece = PZCStreamWriter::kPieceSize;
    const std::vector<Case> cases = {
        {"nothing", {}, {}},
        {"values only", {{"b", "second"}, {"a", "first"}, {"", "empty key"}}, {}},
        {"small files", {{"k", "v"}}, {{"z.bin", 256}, {"a/empty.txt", 0}, {"m", 3}}},
        {"a file of exactly one piece", {}, {{"one", piece}}},
        {"files across pieces",
         {{"v", std::string(1000, 'x')}},
         {{"big", 2 * piece + 17}, {"after", piece - 5}}},
    };
    engine::AesCipher cipher;
    for (const Case& c : cases) {
        PZCFile expected;
        engine::OrderedMap<std::string, std::string> values;
        for (const auto& [name, value] : c.Values) {
            values.Set(name, value);
            expected.KeyValueStorage.Set(name, value);
        }
        std::vector<PZCStreamWriter::Source> sources;
        std::uint32_t seed = 1;
        for (const auto& [name, size] : c.Files) {
            // The seed goes up after use, so each source has its own contents and its own path:
            // the first is made from seed 1 and stored as source2.
            const Bytes content = Pattern(size, seed++);
            const fs::path path = dir / ("source" + std::to_string(seed));
            WriteAll(path, content);
            // Sources keep the order of the case while expected sorts its entries into a map, so
            // Write has to arrive at that order itself.
            sources.push_back({name, path});
            expected.FileStorage.Set(name, content);
        }
        for (const auto format : {PZCFile::Format::Authenticated, PZCFile::Format::Legacy}) {
            expected.WriteFormat = format;
            // Both sides get the same cipher; the bytes can only match if both use its key and its
            // IV as they are.
            const Bytes serialized = expected.Serialize(cipher);
            const fs::path out = dir / "out.pzc";
            // From the second round on out.pzc already exists, so Write also has to replace an
            // older file, even a longer one.
            EXPECT_EQ(PZCStreamWriter::Write(out, format, cipher, values, sources), serialized.size())
                << c.Name;
            EXPECT_TRUE(ReadAll(out) == serialized)
                << c.Name << (format == PZCFile::Format::Legacy ? " PZC1" : "");
        }
    }
}

TEST(PZCStreamWriterTest, AMissingSourceLeavesTheOldFileAsItWas) {
    const fs::path dir = TestDirectory("pzc-stream-writer-missing");
    const fs::path out = dir / "out.pzc";
    WriteAll(out, Bytes{'o', 'l', 'd'});
    engine::AesCipher cipher;
    EXPECT_THROW(PZCStreamWriter::Write(out, PZCFile::Format::Authenticated, cipher, {},
                                        {{"gone", dir / "missing.bin"}}),
                 std::runtime_error);
    EXPECT_EQ(ReadAll(out), (Bytes{'o', 'l', 'd'}));
    // Only out.pzc may remain, so a temporary file left by the failed write would be counted. This
    // needs a directory that was empty at the start.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

} // namespace
