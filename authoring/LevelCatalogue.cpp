/*
 * Adds a level to the JSON catalogue together with its picture and data file. AddLevel writes both
 * files under temporary names, lets Append rewrite the catalogue, and only then commits the two
 * names; if a commit fails, it writes back the catalogue text it read at the start. Append also
 * works alone: it parses, appends the entry and replaces the file in one write.
 */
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
        // The separator goes before each member except the first, so no comma trails the last one,
        // which JSON would not allow.
        text += first ? "" : ",\n";
        first = false;
        // Dumping the key adds its quotes and escapes special characters in it.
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
    // The number goes into the file as NumberText writes it. A float handed over directly would be
    // widened to double, and 0.1f would come out as 0.10000000149011612.
    auto number = [](float v) { return nlohmann::ordered_json::parse(engine::NumberText::Format(v)); };
    return nlohmann::ordered_json::array({number(c.r), number(c.g), number(c.b), number(c.a)});
}

std::string Quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

// Writes a replacement's content under its temporary name; false, with the reason, when it cannot.
bool WriteUnnamed(engine::AtomicFile& replacement, std::string_view content, std::string& problem) {
    if (replacement.Append(content, true))
        return true;
    // Append itself gives no reason, so the failed replacement is asked for it through Commit.
    replacement.Commit(&problem); // renames nothing after a failure, only reports it
    return false;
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
    // The order of the tests matters: indexing by key throws on an array or a number, and on an
    // object it would insert a missing "Levels". A catalogue without "Levels" is accepted, because
    // the indexing below creates it as null and push_back turns null into an array.
    if (!catalogue.is_object() || (catalogue.contains("Levels") && !catalogue["Levels"].is_array())) {
        error = "the catalogue " + file.string() + " is not a JSON object with a \"Levels\" array";
        return false;
    }
    // The three braced pairs form one object, and the ordered JSON type keeps its keys in this
    // order.
    catalogue["Levels"].push_back({{"TextureFilename", level.TextureFilename},
                                   {"DataFilename", level.DataFilename},
                                   {"BackgroundColor", Colour(level.BackgroundColor)}});
    if (!engine::AtomicFile::Write(file, Format(catalogue), &problem)) {
        error = "cannot write the catalogue " + file.string() + ": " + problem;
        return false;
    }
    return true;
}

bool LevelCatalogue::AddLevel(const std::filesystem::path& file, const LevelSettings& level,
                              const std::filesystem::path& picture, std::string_view pictureBytes,
                              const std::filesystem::path& data, std::string_view levelText,
                              std::string& error) {
    // The catalogue's folders are the game's: what an interrupted run left half-written there goes.
    for (const auto& folder : {file.parent_path(), picture.parent_path(), data.parent_path()})
        engine::AtomicFile::RemoveLeftovers(folder.empty() ? "." : folder);
    std::string problem;
    // Kept for the rollback: when a commit fails further down, Append has already put the new
    // entry into the file.
    const auto before = engine::BoundedFile::ReadText(file, engine::BoundedFile::kSettingsLimit, &problem);
    if (!before) {
        error = "cannot read the catalogue " + file.string() + ": " + problem;
        return false;
    }
    engine::AtomicFile pictureFile(picture), dataFile(data);
    if (!WriteUnnamed(pictureFile, pictureBytes, problem)) {
        error = "cannot store the picture as " + Quoted(picture) + ": " + problem;
        return false;
    }
    if (!WriteUnnamed(dataFile, levelText, problem)) {
        error = "cannot store the level as " + Quoted(data) + ": " + problem;
        return false;
    }
    // On failure neither file has been committed, so no picture or data file carries its final
    // name yet.
    if (!Append(file, level, error))
        return false;
    const bool pictureStored = pictureFile.Commit(&problem);
    // The data file is committed only if the picture was. So pictureStored alone tells which of
    // the two failed, and whether there is a picture to remove again.
    if (!pictureStored || !dataFile.Commit(&problem)) {
        error = "cannot store the " + std::string(pictureStored ? "level as " : "picture as ") +
                Quoted(pictureStored ? data : picture) + ": " + problem;
        std::error_code ec;
        if (pictureStored)
            std::filesystem::remove(picture, ec);
        engine::AtomicFile::Write(file, *before);
        return false;
    }
    pictureFile.SyncDirectory();
    dataFile.SyncDirectory();
    return true;
}
