/*
 * Reads the main scene's settings from a file into a struct that starts with the header's
 * defaults. Load opens the file's sections one after another and passes the reader to a callback,
 * which reads the fields and then checks them; the two longer sections have functions of their
 * own. As the checks follow the reads, they test the value that will be used, wherever it came
 * from.
 */
#include "app/MainSceneSettings.h"

#include "engine/SettingsReader.h"

namespace {

void ReadLook(engine::SettingsReader& l, MainSceneSettings& s) {
    l.Read("LightsZ", s.LightsZ);
    l.Read("BackBoardZ", s.BackBoardZ);
    l.Read("PlateZ", s.PlateZ);
    l.Read("CornerZ", s.CornerZ);
    l.Read("LightSize", s.LightSize);
    l.Read("CornerSize", s.CornerSize);
    l.Read("OutlineColor", s.OutlineColor);
    l.Read("BevelWidth", s.BevelWidth);
    l.Read("BevelStrength", s.BevelStrength);
    l.Read("PlateColor", s.PlateColor);
    l.Read("PlateSaturation", s.PlateSaturation);
    l.Read("CornerColor", s.CornerColor);
    l.Read("MaskTextureSize", s.MaskTextureSize);
    l.Read("BakeTextureSize", s.BakeTextureSize);
    // Sizes and the bevel's width must be above zero, as a zero would leave nothing to draw. The
    // depths and colours have no limit here.
    l.RequireAbove("LightSize", s.LightSize, 0);
    l.RequireAbove("CornerSize", s.CornerSize, 0);
    l.RequireAbove("BevelWidth", s.BevelWidth, 0);
    l.RequireRange("MaskTextureSize", s.MaskTextureSize, 16, 4096);
    l.RequireRange("BakeTextureSize", s.BakeTextureSize, 16, 4096);
}

void ReadPacking(engine::SettingsReader& p, MainSceneSettings& s) {
    p.Read("SpawnPosition", s.PackingSpawnPosition);
    p.Read("FloorTop", s.PackingFloorTop);
    p.Read("InnerWidth", s.PackingInnerWidth);
    p.Read("WallHeight", s.PackingWallHeight);
    p.Read("Friction", s.PackingFriction);
    p.Read("Bounciness", s.PackingBounciness);
    p.Read("Gravity", s.PackingGravity);
    p.Read("Threads", s.PackingThreads);
    p.Read("InBackground", s.PackingInBackground);
    p.Read("PhotoAttempts", s.PackingPhotoAttempts);
    // Zero is a valid choice and not an error: it leaves the number of threads to the machine.
    p.RequireRange("Threads", s.PackingThreads, 0, 256);
    // With 0 no heap is asked for, and the game's photo puzzles rely on the grid layout that
    // MainScenePacking switches on.
    p.RequireRange("PhotoAttempts", s.PackingPhotoAttempts, 0, 40);
    // The walls' inner faces stand at plus and minus half of this, 2.45 for the default of 4.9, so
    // zero would leave no room between them.
    p.RequireAbove("InnerWidth", s.PackingInnerWidth, 0);
    p.RequireAbove("WallHeight", s.PackingWallHeight, 0);
    // Zero is allowed here, unlike for the sizes above: the default bounciness is 0.
    p.RequireAtLeast("Friction", s.PackingFriction, 0);
    p.RequireAtLeast("Bounciness", s.PackingBounciness, 0);
}

} // namespace

MainSceneSettings MainSceneSettings::Load(const std::filesystem::path& file) {
    MainSceneSettings s;
    // The nested callbacks capture the local struct by reference and fill it in place, so it is
    // returned after they have run.
    engine::SettingsReader::ReadFile(file, [&](engine::SettingsReader& r) {
        r.ReadObject("Playground", [&](engine::SettingsReader& p) {
            p.Read("CreationMode", s.CreationMode);
            p.Read("DebugMode", s.DebugMode);
            p.Read("LevelTestingMode", s.LevelTestingMode);
            p.Read("BoardSizeX", s.BoardSizeX);
            p.Read("BoardSizeY", s.BoardSizeY);
            p.Read("CenterFragmentTilesY", s.CenterFragmentTilesY);
            p.RequireRange("BoardSizeX", s.BoardSizeX, 1, 99);
            p.RequireRange("BoardSizeY", s.BoardSizeY, 1, 99);
        });
        r.ReadObject("Camera", [&](engine::SettingsReader& c) {
            c.Read("OrthographicSize", s.CameraOrthographicSize);
            c.Read("Position", s.CameraPosition);
            // This is half the height the camera shows, in world units; at zero there would be no
            // view to lay the board out in.
            c.RequireAbove("OrthographicSize", s.CameraOrthographicSize, 0);
        });
        r.ReadObject("Tile", [&](engine::SettingsReader& t) { t.Read("ColliderSize", s.TileColliderSize); });
        r.ReadObject("Look", [&](engine::SettingsReader& l) { ReadLook(l, s); });
        r.ReadObject("Packing", [&](engine::SettingsReader& p) { ReadPacking(p, s); });
    });
    return s;
}
