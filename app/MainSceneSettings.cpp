#include "app/MainSceneSettings.h"

#include "engine/SettingsReader.h"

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
    });
    return s;
}
