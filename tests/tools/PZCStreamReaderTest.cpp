/*
 * Holds PZCStreamReader against PZCFile::Deserialize as the reference: both get the same bytes and
 * must agree on accepting or refusing them, and then on the entries. Body lays out counts, lengths
 * and texts by hand and Container encrypts them behind a header, so a test can plant a wrong
 * number in an otherwise sound file. Each case goes through one file on disk, because the reader
 * takes a path, and is tried with two keys.
 */
#include "tools/PZCStreamReader.h"

#include "engine/crypto/AesCipher.h"
#include "engine/crypto/HmacSha256Stream.h"
#include "support/TestDirectory.h"
#include "tools/PZCFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

void WriteAll(const fs::path& path, const Bytes& bytes) {
    // The temporary stream dies at the end of the statement, which flushes and closes the file
    // before a reader opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes four bytes, lowest first, over bytes that must already be there: at + 4 may not pass the
// end. The cast to unsigned comes before the shift, so -4 is stored as FC FF FF FF.
void PutInt(Bytes& bytes, std::size_t at, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

void AddInt(Bytes& bytes, std::int32_t value) {
    bytes.resize(bytes.size() + 4);
    PutInt(bytes, bytes.size() - 4, value);
}

void AddText(Bytes& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// A container around a hand-made body with the plain length given apart, sealed with a valid tag
// when authenticated, so that only the body reader can refuse it.
Bytes Container(const engine::AesCipher& cipher, const Bytes& body, std::int32_t plainLength, bool sealed) {
    const Bytes encrypted = cipher.CreateEncryptor()->TransformAll(body);
    // Sized once and filled in place: GCC 12 at -O3 misreads inserts into a short vector as out of
    // bounds.
    const auto& iv = cipher.IV();
    const std::size_t ivEnd = 4 + iv.size();
    Bytes file(ivEnd + 4 + encrypted.size());
    const std::uint8_t magic[] = {'P', 'Z', 'C', static_cast<std::uint8_t>(sealed ? '2' : '1')};
    std::copy(std::begin(magic), std::end(magic), file.begin());
    std::copy(iv.begin(), iv.end(), file.begin() + 4);
    // With a 16-byte IV the length sits at bytes 20 to 23 and the ciphertext starts at 24; the
    // offsets in the tests below rely on this.
    PutInt(file, ivEnd, plainLength);
    std::copy(encrypted.begin(), encrypted.end(), file.begin() + static_cast<std::ptrdiff_t>(ivEnd + 4));
    if (sealed) {
        // The tag covers magic, IV, length and ciphertext, so it has to be finished before it is
        // appended to the same buffer.
        const auto tag = PZCFile::TagStream(cipher.Key());
        tag->Update(file);
        const auto bytes = tag->Final();
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    return file;
}

// Gives the plain body: the value count, each key and value behind its length, then the files in
// the same way. Nothing is sorted or merged, so repeated names stay repeated. Two empty lists give
// 8 bytes, the two zero counts.
Bytes Body(std::initializer_list<std::pair<std::string, std::string>> values,
           std::initializer_list<std::pair<std::string, std::string>> files) {
    Bytes body;
    AddInt(body, static_cast<std::int32_t>(values.size()));
    for (const auto& [key, value] : values) {
        AddInt(body, static_cast<std::int32_t>(key.size()));
        AddText(body, key);
        AddInt(body, static_cast<std::int32_t>(value.size()));
        AddText(body, value);
    }
    AddInt(body, static_cast<std::int32_t>(files.size()));
    for (const auto& [name, content] : files) {
        AddInt(body, static_cast<std::int32_t>(name.size()));
        AddText(body, name);
        AddInt(body, static_cast<std::int32_t>(content.size()));
        AddText(body, content);
    }
    return body;
}

// The streaming reader takes exactly the containers the in-memory reader takes, with the same
// entries: well-formed ones, odd bodies, damaged headers, tags and paddings, in both layouts.
TEST(PZCStreamReaderTest, AcceptsAndReadsWhatDeserializeDoes) {
    const fs::path dir = TestDirectory("pzc-stream-reader");
    engine::AesCipher cipher;
    engine::AesCipher otherKey;
    std::vector<std::pair<std::string, Bytes>> cases;
    PZCFile sample;
    sample.KeyValueStorage.Set("b", "second");
    sample.KeyValueStorage.Set("", "empty key");
    Bytes big(3 * PZCStreamReader::kPieceSize + 21);
    // As a byte, i * 7 repeats every 256 steps; adding i / 251 makes neighbouring stretches
    // differ, so a shifted piece shows.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    sample.FileStorage.Set("big.bin", big);
    sample.FileStorage.Set("empty", {});
    sample.FileStorage.Set("dir/c.txt", {'c'});
    for (const auto format : {PZCFile::Format::Authenticated, PZCFile::Format::Legacy}) {
        sample.WriteFormat = format;
        const bool sealed = format == PZCFile::Format::Authenticated;
        const std::string layout = sealed ? " PZC2" : " PZC1";
        const Bytes good = sample.Serialize(cipher);
        cases.emplace_back("sample" + layout, good);
        // Byte 3 ends the magic, 4 starts the IV, 21 lies in the plain length and 30 in the first
        // cipher block. The last byte belongs to the tag in PZC2 and to the ciphertext in PZC1.
        for (const std::size_t at : {std::size_t{3}, std::size_t{4}, std::size_t{21}, std::size_t{30},
                                     good.size() / 2, good.size() - 1}) {
            Bytes flipped = good;
            flipped[at] ^= 0x10;
            cases.emplace_back("bit flipped at " + std::to_string(at) + layout, flipped);
        }
        cases.emplace_back("cut" + layout, Bytes(good.begin(), good.end() - 1));
        cases.emplace_back("header only" + layout, Bytes(good.begin(), good.begin() + 24));
        const Bytes body = Body({{"k", "1"}, {"k", "2"}}, {{"f", "old"}, {"g", "x"}, {"f", "new"}});
        const auto length = static_cast<std::int32_t>(body.size());
        cases.emplace_back("repeated names" + layout, Container(cipher, body, length, sealed));
        // The body has 62 bytes and its ciphertext 64, so a length of 63 still fits the decrypted
        // blocks while 70 does not.
        for (const std::int32_t plain : {length - 1, length + 1, length + 8, -1, INT32_MAX})
            cases.emplace_back("plain length " + std::to_string(plain) + layout,
                               Container(cipher, body, plain, sealed));
        Bytes negative = Body({}, {});
        PutInt(negative, 0, -4);
        cases.emplace_back("negative count" + layout, Container(cipher, negative, 8, sealed));
        Bytes counted = Body({}, {{"f", "abc"}});
        // The file count follows the 4-byte value count: 1000 files are announced and one is
        // there.
        PutInt(counted, 4, 1000);
        cases.emplace_back("count past the body" + layout,
                           Container(cipher, counted, static_cast<std::int32_t>(counted.size()), sealed));
        Bytes longer = Body({}, {{"f", "abc"}});
        // Two counts, the name length and the one-byte name come first, 4 + 4 + 4 + 1 = 13. The
        // content length there now asks for 4 bytes where 3 are left.
        PutInt(longer, 13, 4);
        cases.emplace_back("content past the body" + layout,
                           Container(cipher, longer, static_cast<std::int32_t>(longer.size()), sealed));
        cases.emplace_back("empty body" + layout, Container(cipher, {}, 0, sealed));
        // Unsealed, the file ends with its ciphertext, so the cut leaves 13 bytes of a 16-byte
        // block.
        Bytes unpadded = Container(cipher, Body({}, {}), 8, false);
        unpadded.resize(unpadded.size() - 3);
        cases.emplace_back("ciphertext not whole blocks" + layout, unpadded);
    }
    cases.emplace_back("no magic", Bytes{'X', 'Z', 'C', '2', 0, 0});
    cases.emplace_back("too short", Bytes{'P', 'Z'});

    for (const auto& [name, bytes] : cases) {
        WriteAll(dir / "c.pzc", bytes);
        for (const engine::AesCipher* key : {&cipher, &otherKey}) {
            PZCFile expected;
            engine::AesCipher copy = *key;
            const bool ok = expected.Deserialize(bytes, copy);
            PZCStreamReader reader(dir / "c.pzc");
            // The table holds no expected outcome: a damaged PZC1 file may decrypt to something
            // readable, as long as both readers say the same.
            ASSERT_EQ(reader.Read(*key), ok) << name;
            if (!ok)
                continue;
            ASSERT_EQ(reader.Values().Count(), expected.KeyValueStorage.Count()) << name;
            for (const auto& entry : expected.KeyValueStorage)
                EXPECT_EQ(*reader.Values().Find(entry.Key), entry.Value) << name;
            ASSERT_EQ(static_cast<int>(reader.Files().size()), expected.FileStorage.Count()) << name;
            std::size_t i = 0;
            for (const auto& entry : expected.FileStorage) {
                // Files are matched by position, so the reader has to list them in the order of
                // the map.
                const PZCStreamReader::Entry& streamed = reader.Files()[i++];
                EXPECT_EQ(streamed.Name, entry.Key) << name;
                Bytes content;
                int pieces = 0;
                reader.Copy(streamed, [&](std::span<const std::uint8_t> piece) {
                    EXPECT_LE(piece.size(), PZCStreamReader::kPieceSize);
                    content.insert(content.end(), piece.begin(), piece.end());
                    ++pieces;
                });
                EXPECT_TRUE(content == entry.Value) << name << ": " << entry.Key;
                // The division rounds up: a remainder costs one more piece, and an empty file must
                // not call back at all.
                EXPECT_EQ(pieces, static_cast<int>((entry.Value.size() + PZCStreamReader::kPieceSize - 1) /
                                                   PZCStreamReader::kPieceSize));
            }
        }
    }
}

TEST(PZCStreamReaderTest, AFileThatCannotBeOpenedThrowsWithItsPath) {
    const fs::path dir = TestDirectory("pzc-stream-reader-open");
    // Linux lets a directory be opened for reading and fails only the read itself, so it is a case
    // apart from the missing file.
    for (const fs::path& path : {dir / "missing.pzc", dir}) {
        try {
            PZCStreamReader reader(path);
            ADD_FAILURE() << path;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
        }
    }
}

} // namespace
