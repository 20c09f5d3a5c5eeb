/*
 * Keeps the player's puzzles as pairs of files in one folder, without a separate index: the
 * directory listing is the catalogue, and the number in an id gives both the order and the next
 * free id. Add writes a pair, List reads and decodes what it finds, Find only checks that both
 * files exist, and FileOfName turns a game name back into a path. Ids from callers or from the
 * folder must pass IsId before they are used as file names or numbers.
 */
#include "levels/MyPuzzles.h"

#include "engine/AtomicFile.h"
#include "engine/BoundedFile.h"
#include "engine/Log.h"
#include "engine/UserDirectories.h"
#include "engine/render/JpegCodec.h"
#include "levels/LevelDataFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kIdStart = "puzzle_";

// Needs an id that passed IsId: its one to six digits fit an int, so stoi neither throws nor
// overflows. Leading zeros do not count, so "puzzle_007" gives 7.
int IdNumber(const std::string& id) {
    return std::stoi(id.substr(kIdStart.size()));
}

// Pads to three digits but does not cut longer numbers: 7 gives "puzzle_007", 1234 gives
// "puzzle_1234".
std::string IdOf(int number) {
    char text[32];
    std::snprintf(text, sizeof text, "puzzle_%03d", number);
    return text;
}

void SkipDamaged(const fs::path& file, const std::string& why) {
    engine::Log::Warning("My puzzle \"" + file.filename().string() + "\" is damaged and is skipped: " + why);
}

// The ids of the folder's level files and pictures, whole or not, in number order.
std::vector<std::string> IdsInFolder(bool levelsOnly) {
    std::vector<std::string> ids;
    std::error_code ec;
    // With the error code, a folder that does not exist yet gives an empty range here instead of
    // an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(MyPuzzles::Folder(), ec)) {
        const fs::path name = entry.path().filename();
        const std::string ext = name.extension().string();
        if ((ext == ".txt" || (!levelsOnly && ext == ".jpg")) && MyPuzzles::IsId(name.stem().string()))
            ids.push_back(name.stem().string());
    }
    // By number, because by text "puzzle_1000" would come before "puzzle_999".
    std::sort(ids.begin(), ids.end(),
              [](const std::string& a, const std::string& b) { return IdNumber(a) < IdNumber(b); });
    // When pictures are listed too, a complete puzzle gives its id twice; the sort has put the two
    // side by side, as unique needs.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Fragments starts at 0; List fills it in once it has parsed the level.
MyPuzzles::Entry EntryOf(const std::string& id) {
    return {id, MyPuzzles::Folder() / (id + ".txt"), MyPuzzles::Folder() / (id + ".jpg"), 0};
}

} // namespace

std::string MyPuzzles::Entry::LevelName() const {
    return kNamePrefix + Id + ".txt";
}

std::string MyPuzzles::Entry::PictureName() const {
    return kNamePrefix + Id + ".jpg";
}

fs::path MyPuzzles::Folder() {
    return engine::UserDirectories::Data() / "puzzles";
}

bool MyPuzzles::IsId(const std::string& text) {
    // One to six digits must follow the start, so "puzzle_" and "puzzle_1234567" are both refused;
    // the upper limit is what keeps IdNumber within an int.
    if (!text.starts_with(kIdStart) || text.size() == kIdStart.size() || text.size() > kIdStart.size() + 6)
        return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(kIdStart.size()), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

std::vector<MyPuzzles::Entry> MyPuzzles::List(int boardSizeX, int boardSizeY) {
    std::vector<Entry> entries;
    for (const std::string& id : IdsInFolder(true)) {
        Entry entry = EntryOf(id);
        std::string problem;
        auto text =
            engine::BoundedFile::ReadText(entry.LevelFile, engine::BoundedFile::kLevelDataLimit, &problem);
        if (!text) {
            SkipDamaged(entry.LevelFile, problem);
            continue;
        }
        LevelDataFile::Result level = LevelDataFile::Parse(LevelDataFile::SplitLines(*text), boardSizeX,
                                                           boardSizeY, entry.LevelFile.filename().string());
        if (!level.Ok() || level.Fragments.empty()) {
            SkipDamaged(entry.LevelFile, level.Ok() ? "it has no fragments" : level.Error);
            continue;
        }
        auto picture =
            engine::BoundedFile::ReadBytes(entry.PictureFile, engine::BoundedFile::kPictureLimit, &problem);
        int width = 0, height = 0;
        std::vector<std::uint8_t> pixels;
        if (!picture) {
            SkipDamaged(entry.PictureFile, problem);
            continue;
        }
        // The decoded pixels are dropped; decoding serves only to prove that the picture can be
        // shown later.
        if (!engine::JpegCodec::LooksLikeJpeg(*picture) ||
            !engine::JpegCodec::Decode(*picture, width, height, pixels)) {
            SkipDamaged(entry.PictureFile, "the picture does not decode");
            continue;
        }
        entry.Fragments = static_cast<int>(level.Fragments.size());
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<MyPuzzles::Entry> MyPuzzles::Find(const std::string& id) {
    // Checked before a path is built, so that text such as "../x" never becomes part of one.
    if (!IsId(id))
        return std::nullopt;
    Entry entry = EntryOf(id);
    std::error_code ec;
    if (!fs::is_regular_file(entry.LevelFile, ec) || !fs::is_regular_file(entry.PictureFile, ec))
        return std::nullopt;
    return entry;
}

std::optional<std::string> MyPuzzles::Add(const std::string& levelText, std::span<const std::uint8_t> jpeg,
                                          std::string& error) {
    std::error_code ec;
    fs::create_directories(Folder(), ec);
    engine::AtomicFile::RemoveLeftovers(Folder());
    const std::vector<std::string> ids = IdsInFolder(false);
    // One above the highest number in use, so gaps are not refilled: with 1, 2 and 5 present the
    // next is 6. Pictures count as well, so one that lacks its level file is not overwritten.
    const std::string id = IdOf(ids.empty() ? 1 : IdNumber(ids.back()) + 1);
    const Entry entry = EntryOf(id);
    std::string problem;
    const std::string_view bytes(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
    if (!engine::AtomicFile::Write(entry.PictureFile, bytes, &problem)) {
        error = "cannot save the picture " + entry.PictureFile.string() + ": " + problem;
        return std::nullopt;
    }
    if (!engine::AtomicFile::Write(entry.LevelFile, levelText, &problem)) {
        error = "cannot save the puzzle " + entry.LevelFile.string() + ": " + problem;
        // A picture without its level file is no puzzle but would still hold its number, so it is
        // taken back.
        engine::AtomicFile::Remove(entry.PictureFile);
        return std::nullopt;
    }
    engine::Log::Info("My puzzle " + id + " is saved");
    return id;
}

bool MyPuzzles::Remove(const std::string& id, std::string& error) {
    if (!IsId(id)) {
        error = "\"" + id + "\" is not a puzzle of the player's";
        return false;
    }
    const Entry entry = EntryOf(id);
    // The level file first: without it the entry is gone, whatever happens to the picture.
    std::string problem;
    // If the level file cannot be removed, the || stops before the picture, and the puzzle stays
    // complete.
    if (!engine::AtomicFile::Remove(entry.LevelFile, &problem) ||
        !engine::AtomicFile::Remove(entry.PictureFile, &problem)) {
        error = "cannot delete " + id + ": " + problem;
        return false;
    }
    engine::Log::Info("My puzzle " + id + " is deleted");
    return true;
}

std::optional<fs::path> MyPuzzles::FileOfName(const std::string& name) {
    if (!name.starts_with(kNamePrefix))
        return std::nullopt;
    const fs::path file = name.substr(std::string_view(kNamePrefix).size());
    const std::string ext = file.extension().string();
    // The rest must be a bare file name, so "my-puzzles/a/puzzle_001.txt" is refused and the
    // result lies directly in Folder. Whether the file exists is not checked.
    if (file.has_parent_path() || (ext != ".txt" && ext != ".jpg") || !IsId(file.stem().string()))
        return std::nullopt;
    return Folder() / file;
}
