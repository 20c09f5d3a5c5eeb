/*
 * Turns floats into text and back through snprintf, strtof and strtod. Shortest tries more and
 * more digits until the text reads back to the same value, lays those digits out in both notations
 * and keeps the shorter. Both parsers pass IsDecimal first, because strtof alone would also take
 * hex, "inf", leading white space and trailing text.
 */
#include "engine/FloatText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

std::string FloatText::Shortest(float value) {
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    // The rest works on the magnitude. signbit also sees the sign of negative zero, which gives
    // "-0".
    std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value))
        return sign + "inf";
    if (value == 0)
        return sign + "0";
    // The fewest significant digits that read back to the same float; nine always do.
    char buffer[32];
    // Precision counts the digits after the first: 0.1f stops at once with "1e-01", 1234.5f at
    // precision 4 with "1.2345e+03".
    for (int precision = 0; precision <= 8; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, static_cast<double>(std::fabs(value)));
        if (std::strtof(buffer, nullptr) == std::fabs(value))
            break;
    }
    std::string text = buffer;
    const auto e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    // The digits without their point: "1.2345e+03" gives "12345". A single digit has no point, and
    // then e is 1.
    std::string digits = text.substr(0, 1) + (e > 1 ? text.substr(2, e - 2) : "");
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string scientific = digits.substr(0, 1);
    if (digits.size() > 1)
        scientific += "." + digits.substr(1);
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exponentText;
    std::string fixed;
    const int count = static_cast<int>(digits.size());
    if (exponent < 0)
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    else if (count <= exponent + 1) {
        // A whole number is written with all its digits, exact, as printf writes it.
        char whole[64];
        // 2^30 has the shortest digits 10737418; padding them with zeros would give 1073741800
        // instead of 1073741824.
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
        fixed = whole;
    } else
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    // A tie goes to fixed: 10000 stays "10000" against "1e+04", while 100000 becomes "1e+05".
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

char* FloatText::WriteFixed(char* first, char* last, float value, int decimals) {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
    const auto room = static_cast<std::size_t>(last - first);
    // snprintf returns the length the whole text would have had, or a negative number on failure,
    // so it is held to what the buffer can contain. No terminating zero is copied.
    const auto count =
        std::min(room, static_cast<std::size_t>(std::clamp(length, 0, int(sizeof buffer) - 1)));
    std::memcpy(first, buffer, count);
    return first + count;
}

bool FloatText::IsDecimal(std::string_view text) {
    std::size_t i = 0, digits = 0;
    auto isDigit = [&text](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    if (i < text.size() && text[i] == '-')
        ++i;
    for (; isDigit(i); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; isDigit(i); ++i)
            ++digits;
    // Digits on both sides of the point count together, so "5." and ".5" pass, but "-" and "." do
    // not.
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (!isDigit(i))
            return false;
        while (isDigit(i))
            ++i;
    }
    return i == text.size();
}

std::optional<float> FloatText::ParseFloat(std::string_view text) {
    if (!IsDecimal(text))
        return std::nullopt;
    const std::string copy(text);
    errno = 0;
    const float value = std::strtof(copy.c_str(), nullptr);
    // ERANGE can also mean a number too small, which is kept: "1e-50" reads as 0, while "1e39"
    // gives none.
    if (errno == ERANGE && std::isinf(value))
        return std::nullopt;
    return value;
}

std::optional<double> FloatText::ParseDouble(std::string_view text) {
    if (!IsDecimal(text))
        return std::nullopt;
    const std::string copy(text);
    errno = 0;
    const double value = std::strtod(copy.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(value))
        return std::nullopt;
    return value;
}

} // namespace engine
