// Settings files ship with the game or sit in the data dir, and are hand-edited text: any bytes must
// give settings that keep what the game relies on, or a SettingsError that names the file; nothing
// else may escape.
#include "app/MainSceneSettings.h"
#include "core/PresentationSettings.h"
#include "engine/Log.h"
#include "engine/SettingsError.h"
#include "engine/net/S3Settings.h"
#include "services/ServicesSettings.h"
#include "shell/LoaderSettings.h"
#include "support/FuzzFile.h"

#include <cstdlib>

namespace {

// The scene indices LoaderSettings may accept; the 0 to 2 range checked below has to change with
// this list.
const int kScenes[] = {0, 1, 2};

// Loads the file and runs check on the result. Only SettingsError is caught, so any other
// exception leaves the fuzz target and is reported as a crash.
template <typename Load, typename Check>
void Try(const std::filesystem::path& file, Load load, Check check) {
    try {
        check(load(file));
    } catch (const engine::SettingsError& error) {
        if (std::string(error.what()).find(file.string()) == std::string::npos)
            std::abort(); // every refusal names the file
    }
}

// NaN fails both comparisons, so it counts as not sane.
bool SaneTimeout(float seconds) {
    return seconds >= engine::S3Settings::kShortestTimeoutSeconds &&
           seconds <= engine::S3Settings::kLongestTimeoutSeconds;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleEnabled(false);
    // Written once and read by every loader below, so one input exercises them all.
    auto file = WriteFuzzFile(data, size, "settings.json");
    Try(file, PresentationSettings::Load, [](const PresentationSettings& s) {
        // The comparisons are negated on purpose: NaN > 0 is false, so !(NaN > 0) aborts, while
        // NaN <= 0 would let it through.
        if (s.BackQuadShadowedColors.empty() || s.BackQuadNormalColors.empty() || !(s.BoardScale > 0) ||
            !(s.BoardScale <= PresentationSettings::kMaxScale) || !(s.OutsideBoardScale > 0) ||
            !(s.FinalMergeAnimSpeed > 0) || !(s.FinalImageAnimSpeed > 0))
            std::abort();
    });
    // Load takes the scene list as well, so a lambda narrows it to the one argument Try passes.
    Try(
        file, [](const std::filesystem::path& f) { return LoaderSettings::Load(f, kScenes); },
        [](const LoaderSettings& s) {
            // The indices are integers and can be compared directly; the time may be zero but not
            // negative or NaN.
            if (s.LateLoaderSceneIndex < 0 || s.LateLoaderSceneIndex > 2 || s.MainSceneIndex < 0 ||
                s.MainSceneIndex > 2 || !(s.MaximumLateLoaderTime >= 0))
                std::abort();
        });
    // No values are checked here: loading must just succeed or throw a SettingsError naming the
    // file.
    Try(file, MainSceneSettings::Load, [](const MainSceneSettings&) {});
    Try(
        file, [](const std::filesystem::path& f) { return ServicesSettings::Load(f, {}); },
        [](const ServicesSettings& s) {
            if (!(s.UploadIntervalSeconds >= ServicesSettings::kShortestUploadIntervalSeconds) ||
                !(s.UploadIntervalSeconds <= ServicesSettings::kLongestUploadIntervalSeconds) ||
                !(s.ExitFlushSeconds >= 0) ||
                !(s.ExitFlushSeconds <= ServicesSettings::kLongestExitFlushSeconds) ||
                !SaneTimeout(s.S3.ConnectTimeoutSeconds) || !SaneTimeout(s.S3.TotalTimeoutSeconds))
                std::abort();
        });
    // ApplyCredentialsFile fills an existing object, so the lambda starts from default settings
    // and returns them to fit Try.
    Try(
        file,
        [](const std::filesystem::path& f) {
            engine::S3Settings s3;
            s3.ApplyCredentialsFile(f);
            return s3;
        },
        [](const engine::S3Settings&) {});
    return 0;
}
