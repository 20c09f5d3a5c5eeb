#pragma once

#include "engine/Color.h"

#include <string>

// One level of the catalogue: its picture, its data file and the camera's clear colour.
struct LevelSettings {
    std::string TextureFilename;
    std::string DataFilename;
    engine::Color BackgroundColor = engine::Color::Black();

    // The editor's check after a change: trims both names, then gives them their ".jpg" / ".txt"
    // ending unless they already have it (case-sensitive, so "A.JPG" becomes "A.JPG.jpg").
    void Validate();
};
