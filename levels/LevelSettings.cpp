/*
 * Tidies a level's two file names: surrounding white space is cut, then a missing extension is
 * added.
 */
#include "levels/LevelSettings.h"

#include <string_view>

namespace {

std::string Trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    // A name of nothing but white space ends here as empty, so Validate leaves just ".jpg" or
    // ".txt".
    auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(kSpace) - first + 1));
}

std::string WithEnding(std::string name, std::string_view ending) {
    if (!name.ends_with(ending))
        name += ending;
    return name;
}

} // namespace

void LevelSettings::Validate() {
    TextureFilename = WithEnding(Trimmed(TextureFilename), ".jpg");
    DataFilename = WithEnding(Trimmed(DataFilename), ".txt");
}
