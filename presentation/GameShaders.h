#pragma once

// The game's shaders, registered in the shader library under these names. Tiles and centres read
// the mesh channels: 1 the joined-edge flags, 2 the home cell and board size, 3 the direction from
// the mesh centre and the vertex position.
class GameShaders {
public:
    // A fragment's tile before its final look: the picture of its home cell, tinted by the main
    // colour, with a bevel and a border along open edges ("_OutlineWidth" x = border width in cells,
    // "_OutlineColor"). Corners enclosed by two joined edges are left open for the centres.
    static constexpr const char* kMaskingTile = "Fragmora/MaskingTile";
    // A centre: the picture around an inner corner, tinted and scaled by "_ColorMultiplier".
    static constexpr const char* kMaskingCenter = "Fragmora/MaskingCenter";
    // The bevel pass's first camera: the fragment's silhouette, tiles only.
    static constexpr const char* kSilhouette = "Fragmora/Silhouette";
    // The bevel pass's second camera: per pixel of a tile, the bevel light (red, 0.5 neutral) and
    // the distance to the fragment's outline (green, a quarter cell at 1), found in the first
    // camera's silhouette of the same view ("_MaskTex").
    static constexpr const char* kBevelBake = "Fragmora/BevelBake";
    // The final tile: the picture of its home cell lit by the baked bevel from "_BakedTex" at the
    // same cell, an outline of "_OutlineWidth".x cells, an inner shadow of strength y, the bevel
    // weighted by z; all zero shows the bare picture.
    static constexpr const char* kFinalTile = "Fragmora/FinalTile";
    // The final centre: as the final tile, drawn only inside the fragment's silhouette.
    static constexpr const char* kFinalCenter = "Fragmora/FinalCenter";
    // A board cell: its main colour with a soft groove along the cell's edges.
    static constexpr const char* kBackQuad = "Fragmora/BackQuad";
    // A light: its main colour fading out towards the quad's edges.
    static constexpr const char* kLight = "Fragmora/Light";
    // The bottom plate: the picture, desaturated by "_Saturation", tinted.
    static constexpr const char* kPlate = "Fragmora/Plate";
    // A corner piece: a photo corner over the board corner at the quad's centre, pointing towards
    // the uv corner (0, 0).
    static constexpr const char* kCorner = "Fragmora/Corner";

    // Registers every shader once; later calls do nothing.
    static void RegisterAll();
};
