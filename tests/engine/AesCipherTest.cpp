/*
 * Checks an AES-CBC cipher object against published vectors, then its random defaults, its length
 * checks, its padding and its failures. An AesCipher holds a key and an IV; the tests set or take
 * them, ask it for an encryptor or decryptor, and pass the whole input through TransformAll in one
 * call. Decrypting gives the plaintext back only with the key and IV that encrypted it, so the
 * round trips use one cipher object for both directions.
 */
#include "engine/crypto/AesCipher.h"
#include "engine/crypto/CryptoError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using engine::AesCipher;
using engine::CryptoError;

namespace {

std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    // Testing i + 1 drops an odd last digit and makes an empty string give no bytes, where size()
    // - 1 would wrap around. "7649" gives 0x76, then 0x49.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

struct KnownAnswer {
    const char* Name;
    const char* Key;
    const char* FirstBlock;
};

class AesCipherKnownAnswerTest : public ::testing::TestWithParam<KnownAnswer> {};

// The first block of the published CBC example vectors, one per key length; the key's length picks
// the AES variant.
TEST_P(AesCipherKnownAnswerTest, KeyLengthPicksTheVariant) {
    AesCipher cipher;
    cipher.SetKey(FromHex(GetParam().Key));
    cipher.SetIV(FromHex("000102030405060708090a0b0c0d0e0f"));
    const auto plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
    const auto cipherText = cipher.CreateEncryptor()->TransformAll(plain);
    ASSERT_EQ(cipherText.size(), 32u) << "one block of data and one block of padding";
    // Only the first 16 bytes are compared, because the vector says nothing about the padding
    // block after them.
    EXPECT_EQ(std::vector<std::uint8_t>(cipherText.begin(), cipherText.begin() + 16),
              FromHex(GetParam().FirstBlock));
    EXPECT_EQ(cipher.CreateDecryptor()->TransformAll(cipherText), plain);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AesCipherKnownAnswerTest,
    ::testing::Values(
        KnownAnswer{"Aes128", "2b7e151628aed2a6abf7158809cf4f3c", "7649abac8119b246cee98e9b12e9197d"},
        KnownAnswer{"Aes192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
                    "4f021db243bc633d7178183a9fa071e8"},
        KnownAnswer{"Aes256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
                    "f58c4c04d6e5f1ba779eabfb5f7bfbd6"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(AesCipherTest, StartsWithAFreshRandom256BitKeyAndIV) {
    AesCipher a, b;
    EXPECT_EQ(a.Key().size(), 32u);
    EXPECT_EQ(a.IV().size(), 16u);
    // Two random 256-bit keys are equal with a chance of 2^-256, so this does not fail by
    // accident.
    EXPECT_NE(a.Key(), b.Key());
    EXPECT_NE(a.IV(), b.IV());
}

TEST(AesCipherTest, RefusesOtherKeyAndIVLengthsAndKeepsTheOldOnes) {
    AesCipher cipher;
    const auto key = cipher.Key();
    const auto iv = cipher.IV();
    // These lengths lie around the valid ones of 16, 24 and 32 bytes, which must stay out of the
    // list.
    for (std::size_t length : {0u, 1u, 15u, 17u, 31u, 33u, 64u})
        EXPECT_THROW(cipher.SetKey(std::vector<std::uint8_t>(length, 7)), CryptoError) << length;
    // 32 bytes make a valid key but not an IV, which is one 16-byte block whatever the key length.
    for (std::size_t length : {0u, 8u, 15u, 17u, 32u})
        EXPECT_THROW(cipher.SetIV(std::vector<std::uint8_t>(length, 7)), CryptoError) << length;
    EXPECT_EQ(cipher.Key(), key);
    EXPECT_EQ(cipher.IV(), iv);
    // The static overload takes its key directly and checks it too: 20 bytes lie between the 16
    // and 24 that are valid.
    EXPECT_THROW(AesCipher::CreateEncryptor(std::vector<std::uint8_t>(20), iv), CryptoError);
}

TEST(AesCipherTest, PaddingFillsWholeBlocksAndEmptyInputMakesOneBlock) {
    AesCipher cipher;
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 100u}) {
        std::vector<std::uint8_t> plain(length, 0x5a);
        const auto encrypted = cipher.CreateEncryptor()->TransformAll(plain);
        // A full block is added when the length is already a multiple of 16: 15 gives 16, 16 gives
        // 32 and 100 gives (6 + 1) * 16 = 112.
        EXPECT_EQ(encrypted.size(), (length / 16 + 1) * 16) << length;
        EXPECT_EQ(cipher.CreateDecryptor()->TransformAll(encrypted), plain) << length;
    }
}

TEST(AesCipherTest, DecryptionFailsOnBadPaddingAndTruncatedInput) {
    AesCipher cipher;
    cipher.SetKey(std::vector<std::uint8_t>(32, 1));
    cipher.SetIV(std::vector<std::uint8_t>(16, 2));
    const auto encrypted = cipher.CreateEncryptor()->TransformAll(std::vector<std::uint8_t>(40, 3));
    // With this fixed key the other key's last block does not end in valid padding.
    AesCipher other = cipher;
    other.SetKey(std::vector<std::uint8_t>(32, 9));
    EXPECT_THROW(other.CreateDecryptor()->TransformAll(encrypted), CryptoError);
    // 40 bytes were padded to 48, and 48 - 5 = 43 is no multiple of 16, so the length alone rules
    // this input out.
    std::vector<std::uint8_t> truncated(encrypted.begin(), encrypted.end() - 5);
    EXPECT_THROW(cipher.CreateDecryptor()->TransformAll(truncated), CryptoError);
    // Even empty plaintext encrypts to one block, so empty input cannot be a ciphertext.
    EXPECT_THROW(cipher.CreateDecryptor()->TransformAll({}), CryptoError);
}

} // namespace
