/*
 * Checks that malformed UTF-8 decodes to replacement characters and that dropping the last
 * character respects sequence boundaries. A table of byte strings feeds one parameterised test,
 * which decodes, encodes the result and decodes again. The direct checks at the end cover removal
 * and counting.
 */
#include "engine/ui/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Utf8;

namespace {

struct DecodeCase {
    const char* Name;
    std::string Bytes;
    std::vector<char32_t> CodePoints;
};

class Utf8DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

} // namespace

TEST_P(Utf8DecodeTest, MalformedBytesReadAsReplacementCharacters) {
    const DecodeCase& c = GetParam();
    std::vector<char32_t> decoded;
    // Next advances the position itself, so the loop has no increment and ends only if bad bytes
    // are consumed too.
    for (std::size_t at = 0; at < c.Bytes.size();)
        decoded.push_back(Utf8::Next(c.Bytes, at));
    EXPECT_EQ(decoded, c.CodePoints);
    std::string encoded;
    for (char32_t cp : decoded)
        Utf8::Append(encoded, cp);
    std::vector<char32_t> again;
    for (std::size_t at = 0; at < encoded.size();)
        again.push_back(Utf8::Next(encoded, at));
    EXPECT_EQ(again, decoded) << "what was read writes back the same";
}

constexpr char32_t R = Utf8::kReplacement;

// Each rejected byte gives its own replacement: a sequence cut short after E2 82 reads as two, not
// one.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Utf8DecodeTest,
    ::testing::Values(
        DecodeCase{"Ascii", "Ab\n", {'A', 'b', '\n'}},
        DecodeCase{"TwoThreeAndFourBytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE9, 0x20AC, 0x1F600}},
        DecodeCase{"LoneContinuation", "a\x80z", {'a', R, 'z'}},
        DecodeCase{"TruncatedAtTheEnd", "a\xE2\x82", {'a', R, R}}, DecodeCase{"Overlong", "\xC0\xAF", {R, R}},
        DecodeCase{"Surrogate", "\xED\xA0\x80", {R, R, R}},
        DecodeCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", {R, R, R, R}},
        DecodeCase{"InterruptedSequence", "\xE2\x82z", {R, R, 'z'}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Utf8, DropLastRemovesOneWholeCharacter) {
    // The result is the byte length to keep, not the number removed: "a" plus a four-byte
    // character gives 1.
    EXPECT_EQ(Utf8::DropLast(""), 0u);
    EXPECT_EQ(Utf8::DropLast("ab"), 1u);
    EXPECT_EQ(Utf8::DropLast("a\xC3\xA9"), 1u);
    EXPECT_EQ(Utf8::DropLast("a\xF0\x9F\x98\x80"), 1u);
    EXPECT_EQ(Utf8::DropLast("a\x80"), 1u) << "a stray byte goes alone";
    EXPECT_EQ(Utf8::DropLast("\x80\x80"), 1u);
    EXPECT_EQ(Utf8::CodePointCount("J\xC3\xB6rg"), 4u);
}
