/*
 * Converts a level in progress to JSON text and back. ToText writes the fields as they are;
 * FromText checks them one after the other and stops at the first that is missing or of the wrong
 * kind, with its name in problem. Small helpers do the shared checks on numbers and points, and
 * ReadPiece reads one fragment. The two directions must agree on the key names, since FromText
 * finds values by key and not by their order.
 */
#include "levels/LevelLayout.h"

#include "engine/JsonInput.h"

#include <nlohmann/json.hpp>

#include <cmath>

using nlohmann::json;

namespace {

std::optional<float> Finite(const json& value) {
    if (!value.is_number())
        return std::nullopt;
    double number = value.get<double>();
    // The bound also keeps the narrowing to float below in range; 1e6 itself passes.
    if (!std::isfinite(number) || std::fabs(number) > 1e6)
        return std::nullopt;
    return static_cast<float>(number);
}

// A point stored as [x, y].
std::optional<engine::Vector3> Point(const json& value) {
    if (!value.is_array() || value.size() != 2)
        return std::nullopt;
    std::optional<float> x = Finite(value[0]), y = Finite(value[1]);
    if (!x || !y)
        return std::nullopt;
    return engine::Vector3(*x, *y, 0);
}

// z is not stored; Point sets it back to 0.
json PointJson(engine::Vector3 point) {
    return json::array({point.x, point.y});
}

std::string Field(const std::string& name, const std::string& what) {
    return "field \"" + name + "\": " + what;
}

// The name is this entry's path for messages, so a bad second fragment is reported as field
// "Fragments[1].Tiles". Cells need only be integers: whether they lie on a board is not checked
// here.
std::optional<LevelLayout::Piece> ReadPiece(const json& value, const std::string& name,
                                            std::string& problem) {
    if (!value.is_object()) {
        problem = Field(name, "not an object");
        return std::nullopt;
    }
    LevelLayout::Piece piece;
    // On a const json, operator[] with a missing key is undefined behaviour, so contains must come
    // first, here and in the reads below.
    const json* tiles = value.contains("Tiles") ? &value["Tiles"] : nullptr;
    if (!tiles || !tiles->is_array() || tiles->empty()) {
        problem = Field(name + ".Tiles", "not a list of cells");
        return std::nullopt;
    }
    for (const json& tile : *tiles) {
        std::optional<int> hash = engine::JsonInput::ToInt(tile);
        if (!hash) {
            problem = Field(name + ".Tiles", "a cell that is not an integer");
            return std::nullopt;
        }
        piece.Tiles.push_back(*hash);
    }
    std::optional<engine::Vector3> position =
        value.contains("Position") ? Point(value["Position"]) : std::nullopt;
    if (!position) {
        problem = Field(name + ".Position", "not two finite numbers");
        return std::nullopt;
    }
    piece.Position = *position;
    if (!value.contains("OnBoard") || !value["OnBoard"].is_boolean()) {
        problem = Field(name + ".OnBoard", "not true or false");
        return std::nullopt;
    }
    piece.OnBoard = value["OnBoard"].get<bool>();
    return piece;
}

} // namespace

std::string LevelLayout::ToText() const {
    // Starts as an array, so that a layout without fragments is written as [] and not as null,
    // which FromText would refuse.
    json fragments = json::array();
    for (const Piece& piece : Fragments)
        fragments.push_back(
            {{"Tiles", piece.Tiles}, {"Position", PointJson(piece.Position)}, {"OnBoard", piece.OnBoard}});
    json root = {{"Level", Level},
                 {"LevelFile", LevelFile},
                 {"Zoom", Zoom},
                 {"Pan", PointJson(Pan)},
                 {"Fragments", fragments}};
    return root.dump(1) + "\n";
}

std::optional<LevelLayout> LevelLayout::FromText(std::string_view text, std::string& problem) {
    std::optional<json> parsed = engine::JsonInput::Parse(text, problem);
    if (!parsed)
        return std::nullopt;
    const json& root = *parsed;
    if (!root.is_object()) {
        problem = "not a JSON object";
        return std::nullopt;
    }
    // Filled field by field and returned only at the end, so a failure never yields a half-read
    // layout.
    LevelLayout layout;
    std::optional<int> level =
        root.contains("Level") ? engine::JsonInput::ToInt(root["Level"]) : std::nullopt;
    if (!level || *level < 1) {
        problem = Field("Level", "not a level number");
        return std::nullopt;
    }
    layout.Level = *level;
    if (!root.contains("LevelFile") || !root["LevelFile"].is_string()) {
        problem = Field("LevelFile", "not a text");
        return std::nullopt;
    }
    layout.LevelFile = root["LevelFile"].get<std::string>();
    std::optional<float> zoom = root.contains("Zoom") ? Finite(root["Zoom"]) : std::nullopt;
    if (!zoom || *zoom <= 0) {
        problem = Field("Zoom", "not a positive number");
        return std::nullopt;
    }
    layout.Zoom = *zoom;
    std::optional<engine::Vector3> pan = root.contains("Pan") ? Point(root["Pan"]) : std::nullopt;
    if (!pan) {
        problem = Field("Pan", "not two finite numbers");
        return std::nullopt;
    }
    layout.Pan = *pan;
    if (!root.contains("Fragments") || !root["Fragments"].is_array()) {
        problem = Field("Fragments", "not a list");
        return std::nullopt;
    }
    const json& fragments = root["Fragments"];
    // Keeps the order of the list, which is the drawing order.
    for (size_t i = 0; i < fragments.size(); ++i) {
        std::optional<Piece> piece = ReadPiece(fragments[i], "Fragments[" + std::to_string(i) + "]", problem);
        if (!piece)
            return std::nullopt;
        layout.Fragments.push_back(std::move(*piece));
    }
    return layout;
}
