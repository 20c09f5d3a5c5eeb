#pragma once

#include "engine/Color.h"

#include <filesystem>
#include <string>
#include <vector>

// The look of the board, tuned by designers; the values on construction are a new asset's.
struct PresentationSettings {
    engine::Color SelectedColor{0, 0, 0, 0};
    engine::Color InFragmentColor{0, 0, 0, 0};
    engine::Color NoFragmentColor{0, 0, 0, 0};
    float OutlineWidth = 0.02f;
    float FragmentZDeltaForPriority = 0.003f;
    std::vector<engine::Color> BackQuadShadowedColors{{0.5f, 0.5f, 0.5f, 1}};
    std::vector<engine::Color> BackQuadNormalColors{{0, 0, 0, 1}};
    engine::Color LightActiveColor{1, 1, 1, 0.15f};
    engine::Color LightInactiveColor{1, 1, 1, 0};
    // Path of an image inside the packaged-assets directory; empty means none.
    std::string BackgroundTexture;
    engine::Color BackgroundTextureColor{1, 1, 1, 1};
    float BackQuadAnimationSpeed = 2;
    // The largest BoardScale and OutsideBoardScale a settings file may give.
    static constexpr float kMaxScale = 10;
    float BoardScale = 1;
    float OutsideBoardScale = 0.7f;
    float FinalMergeAnimSpeed = 6;
    float FinalImageAnimSpeed = 2.5f;

    // Reads a settings file; keys left out keep the values above. Throws engine::SettingsError for a
    // malformed file or a value the board cannot work with (empty colour lists, speeds or scales <= 0).
    static PresentationSettings Load(const std::filesystem::path& file);
};
