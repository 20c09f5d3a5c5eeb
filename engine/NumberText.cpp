/*
 * Converts between numbers and text without regard to the locale, through to_chars and from_chars,
 * with FloatText standing in for floating-point values where the library lacks them. ParseInt and
 * ParseFloat trim, strip one plus, then parse; a parse counts as good when it consumed the whole
 * text. ParseDouble goes straight to the parse.
 */
#include "engine/NumberText.h"

#include "engine/FloatText.h"

#include <charconv>
#include <cmath>

namespace engine {

std::string NumberText::Format(int value) {
    // The longest int, -2147483648, takes 11 characters; to_chars adds no terminator, so the
    // length comes from result.ptr.
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string NumberText::Format(float value) {
#if __cpp_lib_to_chars
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
#else
    return FloatText::Shortest(value);
#endif
}

char* NumberText::WriteFixed(char* first, char* last, float value, int decimals) {
#if __cpp_lib_to_chars
    auto result = std::to_chars(first, last, value, std::chars_format::fixed, decimals);
    // to_chars fails when the range is too small; FloatText then writes the text instead.
    if (result.ec == std::errc())
        return result.ptr;
#endif
    return FloatText::WriteFixed(first, last, value, decimals);
}

std::string_view NumberText::Trim(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(kSpace);
    // For " 12 " first is 1 and last is 2, so two characters remain.
    return text.substr(first, last - first + 1);
}

bool NumberText::StripPlus(std::string_view& text) {
    if (text.empty() || text.front() != '+')
        return true;
    text.remove_prefix(1);
    // from_chars reads a '-' itself, so "+-5" would otherwise pass as -5.
    return !text.empty() && text.front() != '+' && text.front() != '-';
}

std::optional<int> NumberText::ParseInt(std::string_view text) {
    text = Trim(text);
    if (!StripPlus(text))
        return std::nullopt;
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12x" stops at the x and "2147483648" overflows; both give nullopt, as does empty text.
    if (ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<float> NumberText::ParseFloat(std::string_view text) {
    text = Trim(text);
    if (!StripPlus(text))
        return std::nullopt;
#if __cpp_lib_to_chars
    float value = 0;
    auto [ptr, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
#else
    auto parsed = FloatText::ParseFloat(text);
    if (!parsed)
        return std::nullopt;
    float value = *parsed;
#endif
    // from_chars also accepts "inf" and "nan", which are refused here.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> NumberText::ParseDouble(std::string_view text) {
#if __cpp_lib_to_chars
    double value = 0;
    auto [ptr, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return value;
#else
    return FloatText::ParseDouble(text);
#endif
}

} // namespace engine
