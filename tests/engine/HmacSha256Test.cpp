/*
 * Checks a keyed SHA-256 tag and the derivation of keys from a secret, first against published
 * vectors and then by changing one input at a time. Compute makes a 32-byte tag that Verify must
 * accept only for the same key and data. Derive must give the same bytes for the same secret,
 * label and length, and others when the secret or label changes.
 */
#include "engine/crypto/HmacSha256.h"
#include "engine/crypto/KeyDerivation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::string Hex(std::span<const std::uint8_t> bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    // The high four bits come first, so 0x5b becomes "5b".
    for (std::uint8_t b : bytes)
        hex += {digits[b >> 4], digits[b & 15]};
    return hex;
}

// The published test vectors (RFC 4231 case 2, RFC 5869 case 3).
TEST(HmacSha256Test, MatchesThePublishedVectors) {
    const Bytes key = BytesOf("Jefe");
    const Bytes data = BytesOf("what do ya want for nothing?");
    const auto tag = engine::HmacSha256::Compute(key, data);
    EXPECT_EQ(Hex(tag), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_TRUE(engine::HmacSha256::Verify(key, data, tag));

    // 42 bytes take more than one 32-byte hash output, so this covers a second round cut to 10
    // bytes.
    const Bytes derived = engine::KeyDerivation::Derive(Bytes(22, 0x0b), "", 42);
    EXPECT_EQ(Hex(derived), "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d"
                            "9d201395faa4b61a96c8");
}

TEST(HmacSha256Test, VerifyRefusesAnyOtherTagKeyOrData) {
    const Bytes key(32, 0x5a);
    const Bytes data = BytesOf("container bytes");
    const auto good = engine::HmacSha256::Compute(key, data);
    Bytes flipped(good.begin(), good.end());
    // Changes one bit in the last byte, which a comparison that ended early would miss.
    flipped[31] ^= 0x80;
    Bytes otherData = data;
    otherData[0] ^= 1;
    EXPECT_FALSE(engine::HmacSha256::Verify(key, data, flipped));
    // A correct but shortened tag must fail: comparing only the bytes given would accept this one,
    // and the empty one below.
    EXPECT_FALSE(engine::HmacSha256::Verify(key, data, Bytes(good.begin(), good.end() - 1)));
    EXPECT_FALSE(engine::HmacSha256::Verify(key, data, Bytes{}));
    EXPECT_FALSE(engine::HmacSha256::Verify(Bytes(32, 0x5b), data, good));
    EXPECT_FALSE(engine::HmacSha256::Verify(key, otherData, good));
}

TEST(HmacSha256Test, EachLabelDerivesItsOwnKey) {
    const Bytes secret(32, 0x33);
    const Bytes a = engine::KeyDerivation::Derive(secret, "label a", 32);
    EXPECT_EQ(a, engine::KeyDerivation::Derive(secret, "label a", 32));
    EXPECT_NE(a, engine::KeyDerivation::Derive(secret, "label b", 32));
    EXPECT_NE(a, engine::KeyDerivation::Derive(Bytes(32, 0x34), "label a", 32));
    EXPECT_NE(a, secret);
    // Wiping a copy leaves the original alone. The size stays 32 and only the contents become
    // zero.
    Bytes wiped = a;
    engine::KeyDerivation::Wipe(wiped);
    EXPECT_EQ(wiped, Bytes(32, 0));
}

} // namespace
