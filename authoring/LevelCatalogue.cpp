#include "authoring/LevelCatalogue.h"

#include "engine/AtomicFile.h"
#include "engine/BoundedFile.h"
#include "engine/JsonInput.h"
#include "engine/NumberText.h"

#include <nlohmann/json.hpp>

namespace {

// One level a line, as the catalogue is kept by hand.
std::string Format(const nlohmann::ordered_json& catalogue) {
    std::string text = "{\n";
    bool first = true;
    for (const auto& [key, value] : catalogue.items()) {
        text += first ? "" : ",\n";
        first = false;
        text += "  " + nlohmann::json(key).dump() + ": ";
        if (key == "Levels" && value.is_array()) {
            text += "[\n";
            for (size_t i = 0; i < value.size(); ++i)
                text += "    " + value[i].dump(-1, ' ', false) + (i + 1 < value.size() ? ",\n" : "\n");
            text += "  ]";
        } else {
            text += value.dump();
        }
    }
    return text + "\n}\n";
}

nlohmann::ordered_json Colour(engine::Color c) {
    auto number = [](float v) { return nlohmann::ordered_json::parse(engine::NumberText::Format(v)); };
    return nlohmann::ordered_json::array({number(c.r), number(c.g), number(c.b), number(c.a)});
}

} // namespace

bool LevelCatalogue::Append(const std::filesystem::path& file, const LevelSettings& level,
                            std::string& error) {
    std::string problem;
    auto text = engine::BoundedFile::ReadText(file, engine::BoundedFile::kSettingsLimit, &problem);
    if (!text) {
        error = "cannot read the catalogue " + file.string() + ": " + problem;
        return false;
    }
    std::optional<nlohmann::ordered_json> parsed = engine::JsonInput::ParseOrdered(*text, problem);
    if (!parsed) {
        error = "the catalogue " + file.string() + " is not JSON: " + problem;
        return false;
    }
    nlohmann::ordered_json& catalogue = *parsed;
    if (!catalogue.is_object() || (catalogue.contains("Levels") && !catalogue["Levels"].is_array())) {
        error = "the catalogue " + file.string() + " is not a JSON object with a \"Levels\" array";
        return false;
    }
    catalogue["Levels"].push_back({{"TextureFilename", level.TextureFilename},
                                   {"DataFilename", level.DataFilename},
                                   {"BackgroundColor", Colour(level.BackgroundColor)}});
    if (!engine::AtomicFile::Write(file, Format(catalogue), &problem)) {
        error = "cannot write the catalogue " + file.string() + ": " + problem;
        return false;
    }
    return true;
}
