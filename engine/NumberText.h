#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Numbers in text files in the invariant culture: '.' as decimal point, no digit grouping.
class NumberText {
public:
    static std::string Format(int value);
    // Shortest text that reads back to the same float.
    static std::string Format(float value);
    // Fixed notation with the given number of decimals, written into [first, last) without
    // allocating; cut where it does not fit. Returns the end of what was written.
    static char* WriteFixed(char* first, char* last, float value, int decimals);
    // A 32-bit signed decimal integer; surrounding white space and a leading sign are accepted.
    static std::optional<int> ParseInt(std::string_view text);
    // A single-precision number: optional sign, '.', optional exponent; surrounding white space accepted.
    static std::optional<float> ParseFloat(std::string_view text);
    // The same form as a double, untrimmed and without a leading '+'.
    static std::optional<double> ParseDouble(std::string_view text);

private:
    static std::string_view Trim(std::string_view text);
    // Removes one leading '+'; false when a second sign follows it.
    static bool StripPlus(std::string_view& text);
};

} // namespace engine
