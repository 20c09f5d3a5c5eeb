/*
 * Reads the board's look from a settings file. Load starts from a struct that holds the header's
 * defaults and hands the reader a callback that binds each key to its field and then checks the
 * results. Bind has to come first, since Check looks at the fields and not at the file, and so
 * covers defaults and file values alike.
 */
#include "core/PresentationSettings.h"

#include "engine/SettingsReader.h"

namespace {

// The key serves only to name the setting in the failure; the list has already been read.
void RequireNotEmpty(const engine::SettingsReader& reader, const char* key,
                     const std::vector<engine::Color>& colors) {
    if (colors.empty())
        reader.Fail(key, "needs at least one colour");
}

void Bind(engine::SettingsReader& reader, PresentationSettings& settings) {
    // Each key is spelled like its field. A new field needs a line here, or it keeps its default
    // whatever the file says.
    reader.Read("SelectedColor", settings.SelectedColor);
    reader.Read("InFragmentColor", settings.InFragmentColor);
    reader.Read("NoFragmentColor", settings.NoFragmentColor);
    reader.Read("OutlineWidth", settings.OutlineWidth);
    reader.Read("FragmentZDeltaForPriority", settings.FragmentZDeltaForPriority);
    reader.Read("BackQuadShadowedColors", settings.BackQuadShadowedColors);
    reader.Read("BackQuadNormalColors", settings.BackQuadNormalColors);
    reader.Read("LightActiveColor", settings.LightActiveColor);
    reader.Read("LightInactiveColor", settings.LightInactiveColor);
    reader.Read("BackgroundTexture", settings.BackgroundTexture);
    reader.Read("BackgroundTextureColor", settings.BackgroundTextureColor);
    reader.Read("BackQuadAnimationSpeed", settings.BackQuadAnimationSpeed);
    reader.Read("BoardScale", settings.BoardScale);
    reader.Read("OutsideBoardScale", settings.OutsideBoardScale);
    reader.Read("FinalMergeAnimSpeed", settings.FinalMergeAnimSpeed);
    reader.Read("FinalImageAnimSpeed", settings.FinalImageAnimSpeed);
}

// The board indexes the colour lists modulo their length and divides by the speeds and scales.
void Check(const engine::SettingsReader& reader, const PresentationSettings& settings) {
    // A length of 0 would make the board's index a modulo by zero.
    RequireNotEmpty(reader, "BackQuadShadowedColors", settings.BackQuadShadowedColors);
    RequireNotEmpty(reader, "BackQuadNormalColors", settings.BackQuadNormalColors);
    reader.RequireAbove("FinalMergeAnimSpeed", settings.FinalMergeAnimSpeed, 0);
    reader.RequireAbove("FinalImageAnimSpeed", settings.FinalImageAnimSpeed, 0);
    reader.RequireAbove("BoardScale", settings.BoardScale, 0);
    reader.RequireAbove("OutsideBoardScale", settings.OutsideBoardScale, 0);
    // Far larger scales put the board or the fragments beside it wholly off any screen.
    reader.RequireAtMost("BoardScale", settings.BoardScale, PresentationSettings::kMaxScale);
    // With the checks above, both scales end up greater than 0 and at most kMaxScale, which is 10.
    reader.RequireAtMost("OutsideBoardScale", settings.OutsideBoardScale, PresentationSettings::kMaxScale);
}

} // namespace

PresentationSettings PresentationSettings::Load(const std::filesystem::path& file) {
    PresentationSettings settings;
    // The callback captures settings by reference, so it fills the object returned below. An
    // exception leaves before that return, and the caller gets no half-read settings.
    engine::SettingsReader::ReadFile(file, [&](engine::SettingsReader& reader) {
        Bind(reader, settings);
        Check(reader, settings);
    });
    return settings;
}
