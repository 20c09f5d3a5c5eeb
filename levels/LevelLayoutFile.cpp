/*
 * Keeps one layout in one file, with Path deciding where it lies and whether it can be kept at
 * all. Write, Read and Forget ask Path first and touch no file when it is empty. Failed file
 * operations end in a log warning and are not reported to the caller.
 */
#include "levels/LevelLayoutFile.h"

#include "engine/AtomicFile.h"
#include "engine/BoundedFile.h"
#include "engine/Log.h"
#include "engine/UserDirectories.h"

#include <string>
#include <system_error>

namespace {

constexpr const char* kFileName = "level-in-progress.json";

} // namespace

std::filesystem::path LevelLayoutFile::Path() {
    const std::filesystem::path& state = engine::UserDirectories::State();
    // Without this test an empty state dir would give a bare file name, relative to the current
    // folder.
    return state.empty() ? std::filesystem::path() : state / kFileName;
}

void LevelLayoutFile::Write(const LevelLayout& layout) {
    const std::filesystem::path file = Path();
    if (file.empty() || !engine::UserDirectories::MakeState())
        return;
    std::string problem;
    if (!engine::AtomicFile::Write(file, layout.ToText(), &problem))
        engine::Log::Warning("The level in progress could not be kept in " + file.string() + ": " + problem);
}

std::optional<LevelLayout> LevelLayoutFile::Read() {
    const std::filesystem::path file = Path();
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as present and is handled
    // below.
    if (file.empty() || !std::filesystem::exists(std::filesystem::symlink_status(file, ec)))
        return std::nullopt;
    std::string problem;
    std::optional<std::string> text =
        engine::BoundedFile::ReadText(file, engine::BoundedFile::kSettingsLimit, &problem);
    std::optional<LevelLayout> layout = text ? LevelLayout::FromText(*text, problem) : std::nullopt;
    // Covers both a failed read and a failed parse; removal keeps the same damaged text from being
    // read again.
    if (!layout) {
        engine::Log::Warning("The level in progress in " + file.string() + " is dropped: " + problem);
        Forget();
    }
    return layout;
}

void LevelLayoutFile::Forget() {
    const std::filesystem::path file = Path();
    std::string problem;
    if (!file.empty() && !engine::AtomicFile::Remove(file, &problem))
        engine::Log::Warning("The level in progress in " + file.string() +
                             " could not be removed: " + problem);
}
