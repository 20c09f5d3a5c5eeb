/*
 * Loads the sound settings in two passes over one JSON document: the first starts decoding the
 * named clips, the second binds the fields in a fixed order and picks up the decoded results. Load
 * builds a ClipLoader from the whole document, then cuts the "Clips" lists out and gives the rest
 * to the reader. BindClip and BindSet check the values and ask the loader's Get for their clips,
 * so one loader serves all the fields and shares clips between them.
 */
#include "shell/AudioSettings.h"

#include "engine/AssetFiles.h"
#include "engine/SettingsReader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioError.h"
#include "engine/platform/Concurrency.h"

#include <nlohmann/json.hpp>

#include <future>
#include <map>
#include <string>

using engine::SettingsReader;

namespace {

// Must list each key that Load binds with its set lambda. A key absent here would keep its "Clips"
// in the document and reach BindSet with a null list.
constexpr const char* kSetKeys[] = {"PlacedOnBoard", "PlacedOutsideBoard", "WrongPlacement", "DragOnBoard",
                                    "DragOutsideBoard"};

// Decodes each named file once, so that sets naming the same file share one clip. The files named
// in the document start decoding at once, side by side; each clip is made when its field is read,
// so failures are still reported field by field in reading order.
class ClipLoader {
public:
    ClipLoader(std::filesystem::path assetsDir, const nlohmann::json& document)
        : m_AssetsDir(std::move(assetsDir)) {
        // Entries of an unexpected shape are skipped here without an error, since binding meets
        // the same fields later and can report them with their path.
        for (const auto& [key, value] : document.items()) {
            if (!value.is_object())
                continue;
            if (auto clip = value.find("Clip"); clip != value.end() && clip->is_string())
                Prefetch(clip->get<std::string>());
            if (auto clips = value.find("Clips"); clips != value.end() && clips->is_array())
                for (const nlohmann::json& name : *clips)
                    if (name.is_string())
                        Prefetch(name.get<std::string>());
        }
    }

    std::shared_ptr<engine::AudioClip> Get(const SettingsReader& reader, const std::string& field,
                                           const std::string& name) {
        if (!engine::AssetFiles::IsSafeName(name))
            reader.Fail(field, "\"" + name + "\" is not a path inside the assets directory");
        // A new name gets a null entry, which means not loaded yet. The reference stays valid
        // because std::map does not move its elements.
        auto& clip = m_Loaded[name];
        if (!clip) {
            try {
                // A future gives its result only once, so m_Loaded must answer later requests for
                // the same name. If decoding threw, get() throws the same exception here, where an
                // AudioError is tied to the field that asked.
                auto pending = m_Pending.find(name);
                clip = pending == m_Pending.end() ? engine::AudioClip::Load(m_AssetsDir / name)
                                                  : engine::AudioClip::FromDecoded(pending->second.get());
            } catch (const engine::AudioError& error) {
                reader.Fail(field, error.what());
            }
        }
        return clip;
    }

private:
    void Prefetch(const std::string& name) {
        // An empty name has nothing to decode, and an unsafe one is left for Get to report;
        // neither may start a file read.
        if (name.empty() || !engine::AssetFiles::IsSafeName(name) || m_Pending.count(name))
            return;
        m_Pending.emplace(name, std::async(engine::Concurrency::AsyncLaunch(), engine::AudioClip::Decode,
                                           m_AssetsDir / name));
    }

    std::filesystem::path m_AssetsDir;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> m_Loaded;
    std::map<std::string, std::future<engine::AudioClip::Decoded>> m_Pending;
};

void RequireVolume(const SettingsReader& reader, float volume) {
    // Written as a negated range so that NaN fails too: its comparisons here are false, while 0
    // and 2 both pass.
    if (!(volume >= 0 && volume <= 2))
        reader.Fail(reader.FieldPath("Volume"), "must be within 0 ... 2");
}

void BindClip(SettingsReader& reader, AudioClipWithVolume& sound, ClipLoader& loader) {
    std::string name;
    reader.Read("Clip", name);
    reader.Read("Volume", sound.Volume);
    RequireVolume(reader, sound.Volume);
    if (!name.empty())
        sound.Clip = loader.Get(reader, reader.FieldPath("Clip"), name);
}

void BindSet(SettingsReader& reader, AudioClipsWithVolume& sound, const nlohmann::json* clips,
             ClipLoader& loader) {
    reader.Read("Volume", sound.Volume);
    RequireVolume(reader, sound.Volume);
    // Without a list in the document the set stays without clips, but its volume has been checked
    // by now.
    if (!clips)
        return;
    std::string field = reader.FieldPath("Clips");
    if (!clips->is_array())
        reader.Fail(field, "expected an array of clip names");
    for (size_t i = 0; i < clips->size(); ++i) {
        std::string element = field + "[" + std::to_string(i) + "]";
        const nlohmann::json& name = (*clips)[i];
        if (!name.is_string() || name.get<std::string>().empty())
            reader.Fail(element, "expected the name of a clip");
        sound.Clips.push_back(loader.Get(reader, element, name.get<std::string>()));
    }
}

// The reader binds single strings but no arrays of them: each set's "Clips" is taken out of the
// document before binding and read by BindSet.
std::map<std::string, nlohmann::json> TakeClipLists(nlohmann::json& document) {
    std::map<std::string, nlohmann::json> lists;
    for (const char* key : kSetKeys) {
        auto set = document.find(key);
        if (set == document.end() || !set->is_object())
            continue;
        if (auto clips = set->find("Clips"); clips != set->end()) {
            // The move leaves an empty value behind under "Clips", so the key is erased as well.
            lists[key] = std::move(*clips);
            set->erase("Clips");
        }
    }
    return lists;
}

} // namespace

AudioSettings AudioSettings::Load(const std::filesystem::path& file, const std::filesystem::path& assetsDir) {
    nlohmann::json document = SettingsReader::LoadFile(file);
    if (!document.is_object())
        throw engine::SettingsError(file.string() + ": expected an object at the top level");
    // Order matters: once the lists are taken out, the constructor would find only the single
    // "Clip" names, and the clips of the sets would be loaded one after another by Get.
    ClipLoader loader(assetsDir, document);
    std::map<std::string, nlohmann::json> clipLists = TakeClipLists(document);
    AudioSettings settings;
    SettingsReader reader(document, file.string());
    auto clip = [&](const char* key, AudioClipWithVolume& sound) {
        reader.ReadObject(key, [&](SettingsReader& nested) { BindClip(nested, sound, loader); });
    };
    auto set = [&](const char* key, AudioClipsWithVolume& sound) {
        auto list = clipLists.find(key);
        const nlohmann::json* clips = list == clipLists.end() ? nullptr : &list->second;
        reader.ReadObject(key, [&](SettingsReader& nested) { BindSet(nested, sound, clips, loader); });
    };
    reader.Read("NextDragSoundInterval", settings.NextDragSoundInterval);
    if (!(settings.NextDragSoundInterval >= 0))
        reader.Fail("NextDragSoundInterval", "must be 0 or more");
    // The order of these calls decides which of several faulty fields is reported first.
    clip("GameWon", settings.GameWon);
    clip("BackgroundMusic", settings.BackgroundMusic);
    set("PlacedOnBoard", settings.PlacedOnBoard);
    set("PlacedOutsideBoard", settings.PlacedOutsideBoard);
    set("WrongPlacement", settings.WrongPlacement);
    clip("MenuClick", settings.MenuClick);
    clip("DragStart", settings.DragStart);
    set("DragOnBoard", settings.DragOnBoard);
    set("DragOutsideBoard", settings.DragOutsideBoard);
    reader.Finish();
    return settings;
}
