#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Float text written with the C library alone, for standard libraries whose std::to_chars and
// std::from_chars take no floating-point numbers (the web toolchain's). It writes what those write:
// the shortest text that reads back to the same float, fixed or scientific, whichever is shorter.
class FloatText {
public:
    static std::string Shortest(float value);
    // Fixed notation with the given number of decimals into [first, last), cut where it does not
    // fit; no allocation. Returns the end of what was written.
    static char* WriteFixed(char* first, char* last, float value, int decimals);
    // Decimal text only: optional '-', digits with an optional '.', optional exponent; no hex, no
    // words, no white space. Out of range reads as none.
    static std::optional<float> ParseFloat(std::string_view text);
    static std::optional<double> ParseDouble(std::string_view text);

private:
    static bool IsDecimal(std::string_view text);
};

} // namespace engine
