/*
 * Fixes the container's byte layout and what reading does with bad input. Some tests send data
 * through PZCFile both ways; others use bytes it did not make, so that an error shared by writer
 * and reader would show: bodies built with Body and Wrap, a stored old container, and openssl's
 * output. Reading takes the key from the cipher passed in but the IV from the file, so most tests
 * fix just the key. The openssl tests need that program on the path.
 */
#include "tools/PZCFile.h"

#include "engine/crypto/AesCipher.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using engine::AesCipher;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Magic, IV and plain length. The length therefore starts at offset 20 and the encrypted body at
// 24.
constexpr std::size_t kHeaderSize = 4 + 16 + 4;
constexpr std::size_t kTagSize = PZCFile::kTagSize;

// Ciphers with the same fill share a key but not an IV, which is left as the constructor made it.
// The round trip relies on that difference.
AesCipher CipherWithKey(std::uint8_t fill) {
    AesCipher cipher;
    cipher.SetKey(Bytes(32, fill));
    return cipher;
}

// A plain body written by hand: 32-bit little-endian integers and raw text.
struct Body {
    // The builder calls return the same Body, so a chain ends in .Data, which is copied before the
    // temporary goes away.
    Bytes Data;
    // Going through unsigned makes the shifts well defined for negative values: -1 becomes four
    // 0xFF bytes, and 300 becomes 2C 01 00 00.
    Body& Int(std::int32_t value) {
        for (int i = 0; i < 4; ++i)
            Data.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        return *this;
    }
    // Writes no length of its own, so a test can put a false one in front.
    Body& Text(const std::string& text) {
        Data.insert(Data.end(), text.begin(), text.end());
        return *this;
    }
    // A name and its content, each after its length: Entry("k", "v") takes 4 + 1 + 4 + 1 = 10
    // bytes.
    Body& Entry(const std::string& key, const std::string& value) {
        return Int(static_cast<std::int32_t>(key.size()))
            .Text(key)
            .Int(static_cast<std::int32_t>(value.size()))
            .Text(value);
    }
};

// A container around a hand-made body, with the plain length given separately.
Bytes Wrap(const AesCipher& cipher, const Bytes& body, std::int32_t plainLength) {
    // Sized once and filled in place: GCC 12 at -O3 warns falsely (-Warray-bounds) when a
    // four-byte vector grows by insertion.
    const Bytes encrypted = cipher.CreateEncryptor()->TransformAll(body);
    // The encryptor above worked with this same IV, so the header has to carry it for the body to
    // decrypt.
    const auto& iv = cipher.IV();
    Bytes file(8 + iv.size() + encrypted.size());
    // The PZC1 format has no tag, so a damaged body gets as far as the parser instead of being
    // refused beforehand.
    const std::uint8_t magic[] = {'P', 'Z', 'C', '1'};
    auto at = std::copy(std::begin(magic), std::end(magic), file.begin());
    at = std::copy(iv.begin(), iv.end(), at);
    for (int i = 0; i < 4; ++i)
        *at++ = static_cast<std::uint8_t>(static_cast<std::uint32_t>(plainLength) >> (8 * i));
    std::copy(encrypted.begin(), encrypted.end(), at);
    return file;
}

// Gives the true body length, for tests where the body itself is the subject.
Bytes Wrap(const AesCipher& cipher, const Bytes& body) {
    return Wrap(cipher, body, static_cast<std::int32_t>(body.size()));
}

// Reads back what Body::Int writes. at() throws on a file that is too short instead of reading
// past its end.
std::int32_t IntAt(const Bytes& data, std::size_t offset) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= std::uint32_t{data.at(offset + i)} << (8 * i);
    return static_cast<std::int32_t>(bits);
}

// Covers what a layout could get wrong: names set out of order, an empty name in both storages,
// text beyond ASCII and a file without content.
PZCFile Sample() {
    PZCFile pzc;
    pzc.KeyValueStorage.Set("b", "second");
    pzc.KeyValueStorage.Set("a", "first");
    pzc.KeyValueStorage.Set("", "empty key");
    pzc.KeyValueStorage.Set("unicode", "Grüße, 世界");
    // Holds each byte value once, including zero, so content that was handled as text would come
    // back changed.
    Bytes all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    pzc.FileStorage.Set("z.bin", all);
    pzc.FileStorage.Set("", Bytes{1, 2, 3});
    pzc.FileStorage.Set("empty.txt", Bytes{});
    return pzc;
}

TEST(PZCFileTest, RoundTripWithTheSameKeyTakesTheIVFromTheFile) {
    AesCipher writer = CipherWithKey(0x11);
    PZCFile written = Sample();
    const Bytes file = written.Serialize(writer);
    // Serialize leaves the key and IV it used in the container object.
    EXPECT_EQ(written.CryptoIV, writer.IV());
    EXPECT_EQ(written.CryptoKey, writer.Key());
    EXPECT_EQ(Bytes(file.begin() + 4, file.begin() + 20), writer.IV());

    AesCipher reader = CipherWithKey(0x11);
    // If the two IVs were equal, the check after reading would prove nothing.
    ASSERT_NE(reader.IV(), writer.IV());
    PZCFile read;
    ASSERT_TRUE(read.Deserialize(file, reader));
    EXPECT_EQ(reader.IV(), writer.IV());
    EXPECT_EQ(read.CryptoIV, writer.IV());
    EXPECT_EQ(read.CryptoKey, writer.Key());
    // Equal counts, together with finding each written entry, mean that nothing was lost and
    // nothing added.
    ASSERT_EQ(read.KeyValueStorage.Count(), written.KeyValueStorage.Count());
    for (const auto& entry : written.KeyValueStorage)
        EXPECT_EQ(*read.KeyValueStorage.Find(entry.Key), entry.Value) << entry.Key;
    ASSERT_EQ(read.FileStorage.Count(), written.FileStorage.Count());
    for (const auto& entry : written.FileStorage)
        EXPECT_EQ(*read.FileStorage.Find(entry.Key), entry.Value) << entry.Key;
}

TEST(PZCFileTest, EmptyContainerHasAnEightByteBody) {
    AesCipher cipher = CipherWithKey(0x22);
    for (const auto format : {PZCFile::Format::Legacy, PZCFile::Format::Authenticated}) {
        PZCFile empty;
        empty.WriteFormat = format;
        const Bytes file = empty.Serialize(cipher);
        const bool authenticated = format == PZCFile::Format::Authenticated;
        // Two zero counts make 8 plain bytes, which padding brings to one block of 16: 40 bytes in
        // the old format, plus the tag in the new one.
        EXPECT_EQ(file.size(), kHeaderSize + 16 + (authenticated ? kTagSize : 0));
        EXPECT_EQ(file[3], authenticated ? '2' : '1');
        // The header gives the length before padding, so 8 and not 16.
        EXPECT_EQ(IntAt(file, 20), 8);
        PZCFile read;
        // A successful read must replace what the object held, not add to it.
        read.KeyValueStorage.Set("stale", "value");
        EXPECT_TRUE(read.Deserialize(file, cipher));
        EXPECT_TRUE(read.KeyValueStorage.Empty());
        EXPECT_TRUE(read.FileStorage.Empty());
    }
}

// Written by the writer that knew only PZC1, with the key 32 x 0x11 and the IV 16 x 0x22: the value
// greeting = hello and the file a.txt = hi.
const Bytes kOldWriterContainer = {
    0x50, 0x5a, 0x43, 0x31, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22,
    0x22, 0x22, 0x22, 0x22, 0x22, 0x2c, 0x00, 0x00, 0x00, 0x1b, 0xa8, 0x05, 0x9d, 0x2c, 0x36,
    0x0f, 0xe2, 0xdd, 0xc6, 0x24, 0x58, 0x78, 0x1a, 0x52, 0xee, 0x32, 0x65, 0xb2, 0x94, 0x7b,
    0xf8, 0x90, 0x29, 0xa0, 0xa3, 0x6e, 0x87, 0xfd, 0x89, 0xc0, 0x68, 0x50, 0x93, 0xc8, 0x8b,
    0x32, 0x6b, 0x0e, 0x6c, 0x01, 0x17, 0x22, 0xa8, 0x8e, 0x6a, 0xa5, 0xc8,
};

TEST(PZCFileTest, AContainerOfTheOldWriterStillReadsAndIsWrittenAlike) {
    AesCipher cipher = CipherWithKey(0x11);
    PZCFile read;
    ASSERT_TRUE(read.Deserialize(kOldWriterContainer, cipher));
    EXPECT_EQ(PZCFile::FormatOf(kOldWriterContainer), PZCFile::Format::Legacy);
    ASSERT_EQ(read.KeyValueStorage.Count(), 1);
    EXPECT_EQ(*read.KeyValueStorage.Find("greeting"), "hello");
    ASSERT_EQ(read.FileStorage.Count(), 1);
    EXPECT_EQ(*read.FileStorage.Find("a.txt"), (Bytes{'h', 'i'}));

    // The old layout is still written byte for byte, and the new one differs only in its magic and
    // the tag after the same encrypted body.
    read.WriteFormat = PZCFile::Format::Legacy;
    // This holds because Deserialize left the file's IV in the cipher and Serialize uses the
    // cipher's IV as it stands. A fresh IV for each write would change all the bytes after the
    // magic.
    EXPECT_EQ(read.Serialize(cipher), kOldWriterContainer);
    read.WriteFormat = PZCFile::Format::Authenticated;
    const Bytes sealed = read.Serialize(cipher);
    ASSERT_EQ(sealed.size(), kOldWriterContainer.size() + kTagSize);
    EXPECT_EQ(Bytes(sealed.begin(), sealed.begin() + 4), (Bytes{'P', 'Z', 'C', '2'}));
    // Starts behind the magic, so it compares the IV, the plain length and the encrypted body.
    EXPECT_TRUE(std::equal(kOldWriterContainer.begin() + 4, kOldWriterContainer.end(), sealed.begin() + 4));
}

// Every single-bit flip, and every cut or added byte, of an authenticated container is refused
// before anything is read: the storages and the cipher's IV stay as they were.
TEST(PZCFileTest, AnyDamageToAnAuthenticatedContainerIsRefusedAndChangesNothing) {
    AesCipher writer = CipherWithKey(0x12);
    PZCFile small;
    small.KeyValueStorage.Set("k", "value");
    small.FileStorage.Set("f.bin", Bytes{1, 2, 3});
    const Bytes good = small.Serialize(writer);
    std::vector<Bytes> damaged;
    for (std::size_t bit = 0; bit < good.size() * 8; ++bit) {
        Bytes flipped = good;
        // Walks through magic, IV, length, body and tag alike. No single flip can turn the magic
        // into PZC1 and so avoid the tag, because '2' (0x32) and '1' (0x31) differ in two bits.
        flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        damaged.push_back(flipped);
    }
    damaged.emplace_back(good.begin(), good.end() - 1);
    // Keeps just enough bytes for a header and a tag, with no encrypted block between them.
    damaged.emplace_back(good.begin(), good.begin() + kHeaderSize + kTagSize);
    damaged.push_back(good);
    damaged.back().push_back(0);

    // The reader has the right key, so a refusal can come from the damage alone.
    AesCipher reader = CipherWithKey(0x12);
    const Bytes readerIV = reader.IV();
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        // A new container for each case, but the same reader throughout, so an IV changed by one
        // case would be noticed at once.
        PZCFile pzc;
        pzc.KeyValueStorage.Set("kept", "yes");
        ASSERT_FALSE(pzc.Deserialize(damaged[i], reader)) << "case " << i;
        ASSERT_EQ(pzc.KeyValueStorage.Count(), 1) << "case " << i;
        ASSERT_TRUE(pzc.FileStorage.Empty()) << "case " << i;
        ASSERT_EQ(reader.IV(), readerIV) << "case " << i;
    }
    // The undamaged bytes must still read, or the refusals above would mean little. This comes
    // last because a successful read changes the reader's IV.
    PZCFile pzc;
    EXPECT_TRUE(pzc.Deserialize(good, reader));
}

TEST(PZCFileTest, ShortDataOrAnotherMagicLeavesTheStoragesUntouched) {
    AesCipher cipher = CipherWithKey(0x33);
    const Bytes good = Sample().Serialize(cipher);
    Bytes otherMagic = good;
    otherMagic[3] = '3';
    // No data, fewer bytes than the magic, an unknown version digit and a wrong first letter.
    const std::vector<Bytes> cases = {{}, {'P', 'Z', 'C'}, otherMagic, Bytes{'X', 'Z', 'C', '1', 0, 0, 0, 0}};
    for (const Bytes& data : cases) {
        PZCFile pzc;
        pzc.KeyValueStorage.Set("kept", "yes");
        pzc.FileStorage.Set("kept.bin", Bytes{9});
        EXPECT_FALSE(pzc.Deserialize(data, cipher)) << data.size();
        EXPECT_EQ(*pzc.KeyValueStorage.Find("kept"), "yes");
        EXPECT_EQ(*pzc.FileStorage.Find("kept.bin"), Bytes{9});
    }
}

TEST(PZCFileTest, MagicAloneOrAnotherKeyGivesFalse) {
    AesCipher cipher = CipherWithKey(0x44);
    const Bytes good = Sample().Serialize(cipher);
    PZCFile pzc;
    // The magic is a known one here, but there is no header behind it.
    EXPECT_FALSE(pzc.Deserialize(Bytes{'P', 'Z', 'C', '1'}, cipher));
    // With these fixed keys the wrong key fails on the padding of the last block.
    AesCipher other = CipherWithKey(0x45);
    EXPECT_FALSE(pzc.Deserialize(good, other));
    // The key that was tried is recorded even though the container was refused.
    EXPECT_EQ(pzc.CryptoKey, other.Key());
}

struct BodyCase {
    const char* Name;
    Bytes Data;
    // Whether Deserialize should return true. The two counts below are compared just in that case,
    // because a refused body may leave behind entries that were read before the fault.
    bool Ok;
    int Values;
    int Files;
};

class PZCFileBodyTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(PZCFileBodyTest, ReadsWellFormedBodiesAndRefusesDamagedOnes) {
    AesCipher cipher = CipherWithKey(0x55);
    PZCFile pzc;
    EXPECT_EQ(pzc.Deserialize(Wrap(cipher, GetParam().Data), cipher), GetParam().Ok);
    if (GetParam().Ok) {
        EXPECT_EQ(pzc.KeyValueStorage.Count(), GetParam().Values);
        EXPECT_EQ(pzc.FileStorage.Count(), GetParam().Files);
    }
}

// A negative count reads as no entries, so after -3 the file count follows directly, while a
// negative length is refused. Lengths near INT32_MAX check that the bounds test does not overflow
// when it adds them to an offset. RepeatedKeyReplaces reads two entries and keeps one. The names
// become part of the test names, where GoogleTest does not allow spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PZCFileBodyTest,
    ::testing::Values(
        BodyCase{"ZeroCounts", Body().Int(0).Int(0).Data, true, 0, 0},
        BodyCase{"NegativeCountsReadNoEntries", Body().Int(-3).Int(1).Entry("f", "xy").Data, true, 0, 1},
        BodyCase{"MostNegativeCount", Body().Int(INT32_MIN).Int(INT32_MIN).Data, true, 0, 0},
        BodyCase{"EmptyKeyAndEmptyValue", Body().Int(1).Entry("", "").Int(1).Entry("", "").Data, true, 1, 1},
        BodyCase{"RepeatedKeyReplaces", Body().Int(2).Entry("k", "1").Entry("k", "2").Int(0).Data, true, 1,
                 0},
        BodyCase{"TrailingBytes", Body().Int(0).Int(0).Int(0).Data, false, 0, 0},
        BodyCase{"CountBeyondTheData", Body().Int(0x7fffffff).Entry("k", "v").Int(0).Data, false, 0, 0},
        BodyCase{"KeyLengthBeyondTheData", Body().Int(1).Int(0x7ffffff0).Text("k").Data, false, 0, 0},
        BodyCase{"ContentLengthBeyondTheData", Body().Int(0).Int(1).Int(1).Text("f").Int(0x7fffffff).Data,
                 false, 0, 0},
        BodyCase{"NegativeLength", Body().Int(1).Int(-1).Text("kv").Int(0).Data, false, 0, 0},
        BodyCase{"MissingFileCount", Body().Int(0).Data, false, 0, 0},
        BodyCase{"EmptyBody", Bytes{}, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PZCFileTest, TrailingBytesGiveFalseButTheEntriesWereRead) {
    AesCipher cipher = CipherWithKey(0x56);
    PZCFile pzc;
    // The parser reads one value and a file count of zero, then stands five bytes short of the
    // end.
    EXPECT_FALSE(
        pzc.Deserialize(Wrap(cipher, Body().Int(1).Entry("k", "v").Int(0).Text("extra").Data), cipher));
    ASSERT_NE(pzc.KeyValueStorage.Find("k"), nullptr);
    EXPECT_EQ(*pzc.KeyValueStorage.Find("k"), "v");
}

TEST(PZCFileTest, PlainLengthThatTheDataCannotHoldIsRefused) {
    AesCipher cipher = CipherWithKey(0x66);
    const Bytes body = Body().Int(0).Int(0).Data;
    // The 8-byte body encrypts to one block of 16, so 17 is the first length that the ciphertext
    // cannot hold.
    for (std::int32_t plainLength : {-1, INT32_MIN, 17, 1 << 30, INT32_MAX}) {
        PZCFile pzc;
        EXPECT_FALSE(pzc.Deserialize(Wrap(cipher, body, plainLength), cipher)) << plainLength;
    }
    // A plain length past the decrypted bytes but within the ciphertext reads zeros: the counts are
    // read, the offset stops short of P, so the container is refused.
    PZCFile pzc;
    EXPECT_FALSE(pzc.Deserialize(Wrap(cipher, body, 16), cipher));
    // Cut ciphertext and a cut header.
    Bytes cut = Wrap(cipher, body);
    // Leaves 15 encrypted bytes, while CBC needs whole blocks of 16.
    cut.resize(cut.size() - 1);
    EXPECT_FALSE(pzc.Deserialize(cut, cipher));
    // 23 bytes, one short of a full header.
    cut.resize(kHeaderSize - 1);
    EXPECT_FALSE(pzc.Deserialize(cut, cipher));
}

TEST(PZCFileTest, DecryptBytesReturnsTheAskedLengthAndZeroesWhatTheStreamLacks) {
    AesCipher cipher = CipherWithKey(0x77);
    // Two foreign bytes in front make the offset matter: the ciphertext starts at 2, and the whole
    // is 18 bytes long.
    Bytes data = {0xaa, 0xbb};
    const Bytes encrypted = cipher.CreateEncryptor()->TransformAll(Bytes{1, 2, 3});
    data.insert(data.end(), encrypted.begin(), encrypted.end());
    EXPECT_EQ(PZCFile::DecryptBytes(data, 2, cipher, 2), (Bytes{1, 2}));
    // The block decrypts to three bytes, and the remaining two of the five asked for are zeros.
    EXPECT_EQ(PZCFile::DecryptBytes(data, 2, cipher, 5), (Bytes{1, 2, 3, 0, 0}));
    // Empty data gives an empty result, whatever length was asked for.
    EXPECT_TRUE(PZCFile::DecryptBytes({}, 0, cipher, 5).empty());
    // 17 is more than the 16 encrypted bytes after the offset. The next two calls put the offset
    // itself outside the data.
    EXPECT_THROW(PZCFile::DecryptBytes(data, 2, cipher, 17), std::out_of_range);
    EXPECT_THROW(PZCFile::DecryptBytes(data, 40, cipher, 1), std::out_of_range);
    EXPECT_THROW(PZCFile::DecryptBytes(data, -1, cipher, 1), std::out_of_range);
}

// openssl's command-line tool is a second implementation of the cipher: it must read what we write
// and write what we read.
class PZCFileOpensslTest : public ::testing::Test {
protected:
    // High digit first, two per byte, as openssl expects for its key and IV arguments: 0x8a
    // becomes "8a".
    static std::string Hex(const Bytes& bytes) {
        static const char* digits = "0123456789abcdef";
        std::string hex;
        for (std::uint8_t b : bytes)
            hex += {digits[b >> 4], digits[b & 15]};
        return hex;
    }
    static void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
        // The stream closes with this statement, so the bytes are on disk before openssl is
        // started.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    static Bytes ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Runs openssl enc over in into out; true when it succeeded.
    static bool OpensslEnc(bool decrypt, const AesCipher& cipher, const std::filesystem::path& in,
                           const std::filesystem::path& out) {
        // Passing the raw key and IV keeps openssl from deriving them from a password, which would
        // add a salt header to its output. The cipher name calls for a 32-byte key. Single quotes
        // let paths contain spaces, but not a single quote.
        const std::string command = std::string("openssl enc ") + (decrypt ? "-d " : "") +
                                    "-aes-256-cbc -K " + Hex(cipher.Key()) + " -iv " + Hex(cipher.IV()) +
                                    " -in '" + in.string() + "' -out '" + out.string() + "'";
        return std::system(command.c_str()) == 0;
    }
    // The hex digits openssl prints for a command, without the colons and the line break.
    static std::string HexOutput(const std::string& command, const std::filesystem::path& out) {
        // A failed command gives an empty string, which the callers' comparisons then report.
        if (std::system((command + " > '" + out.string() + "'").c_str()) != 0)
            return {};
        std::string hex;
        for (char c : ReadFile(out))
            if (std::isxdigit(static_cast<unsigned char>(c)))
                hex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return hex;
    }
    std::filesystem::path m_Dir = TestDirectory("pzc-openssl");
};

TEST_F(PZCFileOpensslTest, TheTagIsAnHmacUnderAKeyDerivedFromTheContainerKey) {
    AesCipher cipher = CipherWithKey(0x8a);
    PZCFile pzc;
    pzc.KeyValueStorage.Set("a", "one");
    const Bytes file = pzc.Serialize(cipher);
    // HKDF with SHA-256 stretches the container key into 32 bytes. The info text is part of the
    // format: changing it on the writing side gives another MAC key, and files written before no
    // longer verify.
    const std::string macKey =
        HexOutput("openssl kdf -keylen 32 -kdfopt digest:SHA256 -kdfopt hexkey:" + Hex(cipher.Key()) +
                      " -kdfopt 'info:Fragmora container PZC2 HMAC-SHA-256 key' HKDF",
                  m_Dir / "mackey.txt");
    // 32 bytes are 64 hex digits. An openssl that could not run the command is caught here too.
    ASSERT_EQ(macKey.size(), 64u);
    EXPECT_NE(macKey, Hex(cipher.Key()));
    // The tag covers all that precedes it: magic, IV, plain length and encrypted body.
    WriteFile(m_Dir / "sealed.bin", Bytes(file.begin(), file.end() - kTagSize));
    const std::string tag = HexOutput("openssl mac -digest SHA256 -macopt hexkey:" + macKey + " -in '" +
                                          (m_Dir / "sealed.bin").string() + "' HMAC",
                                      m_Dir / "tag.txt");
    EXPECT_EQ(tag, Hex(Bytes(file.end() - kTagSize, file.end())));
}

TEST_F(PZCFileOpensslTest, OpensslDecryptsOurContainerAndItsBodyFollowsTheLayout) {
    AesCipher cipher = CipherWithKey(0x88);
    PZCFile pzc;
    pzc.KeyValueStorage.Set("b", "2");
    pzc.KeyValueStorage.Set("a", "one");
    pzc.FileStorage.Set("z.bin", Bytes{0, 255});
    pzc.FileStorage.Set("y.txt", Bytes{'h', 'i'});
    const Bytes file = pzc.Serialize(cipher);
    // Without the header and the tag, what remains is plain CBC output that openssl can take as it
    // is.
    WriteFile(m_Dir / "body.enc", Bytes(file.begin() + kHeaderSize, file.end() - kTagSize));
    ASSERT_TRUE(OpensslEnc(true, cipher, m_Dir / "body.enc", m_Dir / "body.bin"));
    const Bytes body = ReadFile(m_Dir / "body.bin");
    // openssl strips the padding, so the sizes agree: 4 + 12 + 10 + 4 + 15 + 15 = 60 bytes,
    // although the ciphertext has 64.
    ASSERT_EQ(static_cast<std::int32_t>(body.size()), IntAt(file, 20));
    // Entries in ascending order of their names within each part.
    const Bytes layout = Body()
                             .Int(2)
                             .Entry("a", "one")
                             .Entry("b", "2")
                             .Int(2)
                             .Entry("y.txt", "hi")
                             .Entry("z.bin", std::string("\0\xff", 2))
                             .Data;
    EXPECT_EQ(body, layout);
}

TEST_F(PZCFileOpensslTest, WeReadABodyThatOpensslEncrypted) {
    AesCipher cipher = CipherWithKey(0x99);
    const Bytes body = Body().Int(1).Entry("greeting", "hello").Int(1).Entry("data", "\x01\x02").Data;
    WriteFile(m_Dir / "plain.bin", body);
    ASSERT_TRUE(OpensslEnc(false, cipher, m_Dir / "plain.bin", m_Dir / "plain.enc"));
    // Reserved first: GCC 12 at -O3 warns falsely (-Warray-bounds) when the four bytes regrow.
    Bytes file;
    // Magic and plain length are 8 bytes, and padding adds at most 16 to the body, so no insertion
    // below has to reallocate.
    file.reserve(8 + cipher.IV().size() + body.size() + 16);
    file.insert(file.end(), {'P', 'Z', 'C', '1'});
    file.insert(file.end(), cipher.IV().begin(), cipher.IV().end());
    Body length;
    // Body serves here just to write the length in little-endian order.
    length.Int(static_cast<std::int32_t>(body.size()));
    file.insert(file.end(), length.Data.begin(), length.Data.end());
    const Bytes encrypted = ReadFile(m_Dir / "plain.enc");
    file.insert(file.end(), encrypted.begin(), encrypted.end());

    // Has the same key but an IV of its own, so the body can be read correctly just by taking the
    // IV from the file.
    AesCipher reader = CipherWithKey(0x99);
    PZCFile pzc;
    ASSERT_TRUE(pzc.Deserialize(file, reader));
    EXPECT_EQ(*pzc.KeyValueStorage.Find("greeting"), "hello");
    EXPECT_EQ(*pzc.FileStorage.Find("data"), (Bytes{1, 2}));
}

} // namespace
