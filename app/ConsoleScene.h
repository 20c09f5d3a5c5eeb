#pragma once

struct GameAssets;

// Builds the storage test console's scene (`fragmora --console`): a status label, the size and name
// fields, and the upload and download buttons over a plain backdrop.
class ConsoleScene {
public:
    static constexpr int kBuildIndex = 3;
    static void Build(const GameAssets& assets);
};
