/*
 * Compares FloatText's writing of floats with std::to_chars, and its parsing with a table of
 * accepted and refused texts. The two Standard helpers produce the expected text, so no expected
 * strings need to be kept for the agreement checks. Shortest output is tested on chosen edge
 * values and on many random bit patterns, fixed output on a few values at several precisions and
 * in a buffer that is too small.
 */
#include "engine/FloatText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using engine::FloatText;

namespace {

std::string StandardShortest(float value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating NUL, so the returned pointer is the only mark of where the
    // text ends.
    return std::string(buffer, result.ptr);
}

std::string StandardFixed(float value, int decimals) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

} // namespace

// The web build writes floats with FloatText; what it writes must be what the desktop writes.
TEST(FloatText, ShortestAgreesWithTheStandardLibrary) {
    // Includes both zeros, the largest finite float, the smallest normal one and the smallest
    // denormal. 16777217 is 2^24 + 1, which no float can hold, so it becomes 16777216.
    const float table[] = {0.0f,
                           -0.0f,
                           1.0f,
                           -1.0f,
                           0.7f,
                           0.1f,
                           1.5f,
                           100.0f,
                           100000.0f,
                           1e7f,
                           1.25e8f,
                           123456792.0f,
                           1e10f,
                           3.4028235e38f,
                           1e-3f,
                           1.5e-4f,
                           1e-5f,
                           1.17549435e-38f,
                           1e-45f,
                           0.333333343f,
                           540.0f,
                           -2.5e-7f,
                           16777216.0f,
                           16777217.0f,
                           std::numeric_limits<float>::infinity()};
    for (float value : table)
        EXPECT_EQ(FloatText::Shortest(value), StandardShortest(value)) << "bits of " << value;
    // With a fixed seed the sequence is the same in each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        // Random bits rather than random values spread the cases over all exponents, denormals
        // included.
        std::uint32_t bits = random();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // Only a NaN differs from itself; its text is not compared.
        if (value != value)
            continue;
        // Stops at the first mismatch instead of reporting thousands, and prints the bits so that
        // the value can be rebuilt exactly.
        ASSERT_EQ(FloatText::Shortest(value), StandardShortest(value)) << "bits " << bits;
    }
}

TEST(FloatText, FixedAgreesAndCutsWhereItDoesNotFit) {
    // 0.5 with 0 decimals and 0.125 with 2 are exact ties in binary, so the rounding of halves has
    // to agree as well.
    for (float value : {0.0f, 0.5f, 0.125f, 0.005f, 1.0f / 3.0f, -2.675f, 1234.5f})
        for (int decimals : {0, 2, 5}) {
            char buffer[64];
            char* end = FloatText::WriteFixed(buffer, buffer + sizeof buffer, value, decimals);
            EXPECT_EQ(std::string(buffer, end), StandardFixed(value, decimals)) << value << " " << decimals;
        }
    // "12.75" needs five characters. The three that fit are kept without rounding, and the
    // returned end tells how much was written.
    char small[3];
    char* end = FloatText::WriteFixed(small, small + sizeof small, 12.75f, 2);
    EXPECT_EQ(std::string(small, end), "12.");
}

TEST(FloatText, ParsesDecimalTextOnly) {
    struct Case {
        const char* Text;
        std::optional<double> Value;
    };
    // The whole text must be a number: one side of the point may be empty but not both, and an
    // exponent needs a digit. 1e999 is well formed but exceeds the range of double.
    const Case table[] = {
        {"0", 0.0},
        {"-1.5", -1.5},
        {"2.", 2.0},
        {".25", 0.25},
        {"1e3", 1000.0},
        {"1E-2", 0.01},
        {"-3e+2", -300},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"+1", std::nullopt},
        {"1,5", std::nullopt},
        {"1e999", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const Case& c : table) {
        // Two empty optionals compare equal, so the same line covers accepted and refused texts.
        EXPECT_EQ(FloatText::ParseDouble(c.Text), c.Value) << '"' << c.Text << '"';
        auto asFloat = FloatText::ParseFloat(c.Text);
        EXPECT_EQ(asFloat.has_value(), c.Value.has_value()) << '"' << c.Text << '"';
        if (asFloat && c.Value) {
            EXPECT_EQ(*asFloat, static_cast<float>(*c.Value)) << '"' << c.Text << '"';
        }
    }
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so ParseFloat needs a range
    // limit of its own.
    EXPECT_EQ(FloatText::ParseFloat("1e39"), std::nullopt);
    EXPECT_EQ(FloatText::ParseFloat("0.7"), 0.7f);
}
