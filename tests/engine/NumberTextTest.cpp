/*
 * Verifies reading and writing numbers as text in a form that does not depend on the system's
 * locale. Accepted and rejected inputs are listed as parameters, separately for floats and
 * integers, and a failed parse shows up as an empty optional. Two further tests go the other way:
 * they format values, compare the text, or read it back and compare the bits.
 */
#include "engine/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>

using engine::NumberText;

namespace {

struct FloatCase {
    const char* Text;
    float Value;
};

// PrintToString quotes and escapes the text, so that tabs and line breaks in a case stay visible
// in the test's output.
void PrintTo(const FloatCase& param, std::ostream* out) {
    *out << testing::PrintToString(param.Text);
}

class NumberTextGoodFloat : public testing::TestWithParam<FloatCase> {};

TEST_P(NumberTextGoodFloat, IsRead) {
    auto parsed = NumberText::ParseFloat(GetParam().Text);
    // Stops the test here on failure, since the next line reads the optional's value.
    ASSERT_TRUE(parsed.has_value()) << '"' << GetParam().Text << '"';
    EXPECT_EQ(*parsed, GetParam().Value);
}

// White space around the number and one leading plus are accepted, as are a missing digit group
// before or after the point. The last case is the largest finite float.
INSTANTIATE_TEST_SUITE_P(Texts, NumberTextGoodFloat,
                         testing::Values(FloatCase{"1.5", 1.5f}, FloatCase{"-0.25", -0.25f},
                                         FloatCase{"1e3", 1000.0f}, FloatCase{"1E-2", 0.01f},
                                         FloatCase{" 12 ", 12.0f}, FloatCase{"+7", 7.0f},
                                         FloatCase{"\t3.75\r\n", 3.75f}, FloatCase{".5", 0.5f},
                                         FloatCase{"5.", 5.0f}, FloatCase{"-0", -0.0f},
                                         FloatCase{"3.4028235e38", 3.4028235e38f}));

class NumberTextBadFloat : public testing::TestWithParam<const char*> {};

TEST_P(NumberTextBadFloat, IsRejected) {
    EXPECT_FALSE(NumberText::ParseFloat(GetParam()).has_value()) << '"' << GetParam() << '"';
}

// The whole text has to be one number: "1.5.2", "1 2" and "1.5f" start well but leave something
// over. "1e39" is well formed but beyond the float range, and is refused rather than turned into
// infinity.
INSTANTIATE_TEST_SUITE_P(Texts, NumberTextBadFloat,
                         testing::Values("1,5", "abc", "", "   ", "1.5.2", "1e39", "-1e39", "inf", "nan",
                                         "infinity", "+-5", "++5", "-+5", "+", "-", ".", "0x10", "1 2", "1e",
                                         "1.5f", "1'000"));

struct IntCase {
    const char* Text;
    int Value;
};

void PrintTo(const IntCase& param, std::ostream* out) {
    *out << testing::PrintToString(param.Text);
}

class NumberTextGoodInt : public testing::TestWithParam<IntCase> {};

TEST_P(NumberTextGoodInt, IsRead) {
    auto parsed = NumberText::ParseInt(GetParam().Text);
    ASSERT_TRUE(parsed.has_value()) << '"' << GetParam().Text << '"';
    EXPECT_EQ(*parsed, GetParam().Value);
}

// Leading zeros do not switch to octal, so "007" is 7. The last two cases are the ends of the int
// range.
INSTANTIATE_TEST_SUITE_P(Texts, NumberTextGoodInt,
                         testing::Values(IntCase{"42", 42}, IntCase{"-17", -17}, IntCase{" 12 ", 12},
                                         IntCase{"+7", 7}, IntCase{"007", 7}, IntCase{"2147483647", INT_MAX},
                                         IntCase{"-2147483648", INT_MIN}));

class NumberTextBadInt : public testing::TestWithParam<const char*> {};

TEST_P(NumberTextBadInt, IsRejected) {
    EXPECT_FALSE(NumberText::ParseInt(GetParam()).has_value()) << '"' << GetParam() << '"';
}

// The first two lie one step outside the int range and must fail instead of wrapping around.
// Notations that a float may use, such as "1.5" and "1e3", are no integers.
INSTANTIATE_TEST_SUITE_P(Texts, NumberTextBadInt,
                         testing::Values("2147483648", "-2147483649", "99999999999", "1.5", "1,5", "abc", "",
                                         " ", "+-7", "++7", "-+7", "+", "-", "7a", "1e3", "1 000", "0x1F"));

TEST(NumberText, FloatsReadBackBitForBit) {
    // Mixes values without an exact decimal form, such as 0.1f, with the largest float and the
    // smallest normal one, where too few digits would show first.
    const float values[] = {0.1f,          1.0f / 3.0f,     -2.5e-7f,   1e-30f,
                            3.4028235e38f, 1.17549435e-38f, 123456.79f, 1e20f};
    for (float value : values) {
        std::string text = NumberText::Format(value);
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        auto back = NumberText::ParseFloat(text);
        ASSERT_TRUE(back.has_value()) << text;
        // Comparing bit patterns demands the very same float, not just a close one.
        EXPECT_EQ(std::bit_cast<uint32_t>(*back), std::bit_cast<uint32_t>(value)) << text;
    }
}

TEST(NumberText, FormatsInTheInvariantCulture) {
    EXPECT_EQ(NumberText::Format(1.5f), "1.5");
    EXPECT_EQ(NumberText::Format(-0.25f), "-0.25");
    // No grouping marks are inserted between the digits.
    EXPECT_EQ(NumberText::Format(1234567), "1234567");
    EXPECT_EQ(NumberText::Format(INT_MIN), "-2147483648");
}

} // namespace
