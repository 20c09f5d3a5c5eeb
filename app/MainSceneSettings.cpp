#include "app/MainSceneSettings.h"

#include "engine/NumberText.h"
#include "engine/SettingsReader.h"

namespace {

void RequireAbove(const engine::SettingsReader& reader, const char* key, float value, float limit) {
    if (!(value > limit))
        reader.Fail(reader.FieldPath(key), "must be above " + engine::NumberText::Format(limit));
}

void RequireTextureSize(const engine::SettingsReader& reader, const char* key, int value) {
    if (value < 16 || value > 4096)
        reader.Fail(reader.FieldPath(key), "must be 16 … 4096");
}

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
    RequireAbove(l, "LightSize", s.LightSize, 0);
    RequireAbove(l, "CornerSize", s.CornerSize, 0);
    RequireAbove(l, "BevelWidth", s.BevelWidth, 0);
    RequireTextureSize(l, "MaskTextureSize", s.MaskTextureSize);
    RequireTextureSize(l, "BakeTextureSize", s.BakeTextureSize);
}

} // namespace

MainSceneSettings MainSceneSettings::Load(const std::filesystem::path& file) {
    MainSceneSettings s;
    engine::SettingsReader::ReadFile(file, [&](engine::SettingsReader& r) {
        r.ReadObject("Playground", [&](engine::SettingsReader& p) {
            p.Read("CreationMode", s.CreationMode);
            p.Read("DebugMode", s.DebugMode);
            p.Read("LevelTestingMode", s.LevelTestingMode);
            p.Read("BoardSizeX", s.BoardSizeX);
            p.Read("BoardSizeY", s.BoardSizeY);
            p.Read("CenterFragmentTilesY", s.CenterFragmentTilesY);
            if (s.BoardSizeX < 1 || s.BoardSizeX > 99)
                p.Fail(p.FieldPath("BoardSizeX"), "must be 1 … 99");
            if (s.BoardSizeY < 1 || s.BoardSizeY > 99)
                p.Fail(p.FieldPath("BoardSizeY"), "must be 1 … 99");
        });
        r.ReadObject("Camera", [&](engine::SettingsReader& c) {
            c.Read("OrthographicSize", s.CameraOrthographicSize);
            c.Read("Position", s.CameraPosition);
            if (s.CameraOrthographicSize <= 0)
                c.Fail(c.FieldPath("OrthographicSize"), "must be above 0");
        });
        r.ReadObject("Tile", [&](engine::SettingsReader& t) { t.Read("ColliderSize", s.TileColliderSize); });
        r.ReadObject("Look", [&](engine::SettingsReader& l) { ReadLook(l, s); });
    });
    return s;
}
