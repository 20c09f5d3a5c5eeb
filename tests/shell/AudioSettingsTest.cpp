/*
 * Loads audio settings from JSON and checks the values, the defaults and the wording of the
 * errors. One test reads the shipped settings from the source tree; the others pass a JSON text to
 * LoadText, which writes it as audio.json into a small assets directory and loads it from there.
 * LoadError wraps LoadText and turns the SettingsError it throws into text for comparison.
 */
#include "support/TestDirectory.h"

#include "engine/SettingsError.h"
#include "engine/audio/AudioClip.h"
#include "shell/AudioSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path SourceAssets() {
    return std::filesystem::path(FRAGMORA_SOURCE_DIR) / "assets";
}

// An assets directory holding one real sound, sounds/knock.ogg, and a text file posing as one.
std::filesystem::path TestAssets() {
    auto dir = TestDirectory("audio-settings");
    std::filesystem::create_directories(dir / "sounds");
    // The directory is set up again for each text loaded, so the copy must be allowed to replace
    // an existing file; otherwise copy_file reports an error.
    std::filesystem::copy_file(SourceAssets() / "sounds" / "place_on_1.ogg", dir / "sounds" / "knock.ogg",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(dir / "sounds" / "fake.ogg") << "no sound in here";
    return dir;
}

AudioSettings LoadText(const std::string& json) {
    auto assets = TestAssets();
    auto file = assets / "audio.json";
    // The temporary stream is closed at the end of this statement, so the whole text is in the
    // file before Load reads it.
    std::ofstream(file) << json;
    return AudioSettings::Load(file, assets);
}

// An empty result means that the text loaded without an error. Only SettingsError is caught; an
// exception of another type reaches the test and fails it.
std::string LoadError(const std::string& json) {
    try {
        LoadText(json);
    } catch (const engine::SettingsError& error) {
        return error.what();
    }
    return "";
}

} // namespace

TEST(AudioSettingsTest, TheShippedSettingsNameEverySound) {
    AudioSettings s = AudioSettings::Load(SourceAssets() / "settings" / "audio.json", SourceAssets());
    EXPECT_FLOAT_EQ(s.NextDragSoundInterval, 0.1f);
    for (const AudioClipWithVolume* single : {&s.GameWon, &s.BackgroundMusic, &s.MenuClick, &s.DragStart})
        EXPECT_TRUE(single->Clip);
    for (const AudioClipsWithVolume* set :
         {&s.PlacedOnBoard, &s.PlacedOutsideBoard, &s.WrongPlacement, &s.DragOnBoard, &s.DragOutsideBoard}) {
        // Each set needs at least two clips, or taking them in turn would repeat the same sound.
        EXPECT_GE(set->Clips.size(), 2u);
        for (const auto& clip : set->Clips)
            EXPECT_LT(clip->Length(), 0.5f) << clip->Name() << ": effects are short";
    }
    EXPECT_LT(s.GameWon.Clip->Length(), 3.0f);
    EXPECT_GT(s.BackgroundMusic.Clip->Length(), 8.0f);
}

TEST(AudioSettingsTest, AFileNamedTwiceIsOneClipAndAbsentEntriesKeepTheirDefaults) {
    AudioSettings s = LoadText(R"({
        "PlacedOnBoard": { "Clips": ["sounds/knock.ogg", "sounds/knock.ogg"], "Volume": 2 },
        "DragStart": { "Clip": "sounds/knock.ogg" },
        "GameWon": { "Clip": "" }
    })");
    ASSERT_EQ(s.PlacedOnBoard.Clips.size(), 2u);
    // The pointers are compared: naming a file again gives the clip already loaded, both within
    // one set and from another entry such as DragStart.
    EXPECT_EQ(s.PlacedOnBoard.Clips[0], s.PlacedOnBoard.Clips[1]);
    EXPECT_EQ(s.DragStart.Clip, s.PlacedOnBoard.Clips[0]);
    // A volume of 2 is the upper limit and is still accepted, while 2.5 is refused in the test
    // below. DragStart gives no volume and gets 1.
    EXPECT_FLOAT_EQ(s.PlacedOnBoard.Volume, 2);
    EXPECT_FLOAT_EQ(s.DragStart.Volume, 1);
    EXPECT_FALSE(s.GameWon.Clip);
    EXPECT_TRUE(s.WrongPlacement.Clips.empty());
    EXPECT_FLOAT_EQ(s.NextDragSoundInterval, 0.1f);
}

TEST(AudioSettingsTest, BadSettingsNameTheFileTheFieldAndTheProblem) {
    struct Case {
        const char* Json;
        const char* Expected;
    };
    // Entries of an array are named by index from 0, so a bad second clip is reported as Clips[1].
    // Clip belongs to single sounds and Clips to sets, and each is unknown on the other kind. The
    // last case expects no field, because an array at the top level has none to name.
    const Case cases[] = {
        {R"({"Loudness": 1})", R"(field "Loudness": is not a known setting)"},
        {R"({"NextDragSoundInterval": -0.5})", R"(field "NextDragSoundInterval": must be 0 or more)"},
        {R"({"GameWon": {"Clip": "sounds/knock.ogg", "Volume": 2.5}})",
         R"(field "GameWon.Volume": must be within 0 ... 2)"},
        {R"({"WrongPlacement": {"Clips": "sounds/knock.ogg"}})",
         R"(field "WrongPlacement.Clips": expected an array)"},
        {R"({"DragOnBoard": {"Clips": ["sounds/knock.ogg", 7]}})",
         R"(field "DragOnBoard.Clips[1]": expected the name of a clip)"},
        {R"({"DragOnBoard": {"Clips": [""]}})",
         R"(field "DragOnBoard.Clips[0]": expected the name of a clip)"},
        {R"({"DragOnBoard": {"Clip": "sounds/knock.ogg"}})",
         R"(field "DragOnBoard.Clip": is not a known setting)"},
        {R"({"GameWon": {"Clips": ["sounds/knock.ogg"]}})",
         R"(field "GameWon.Clips": is not a known setting)"},
        {R"({"MenuClick": {"Clip": "../sounds/knock.ogg"}})",
         R"(field "MenuClick.Clip": "../sounds/knock.ogg" is not a path inside)"},
        {R"({"PlacedOnBoard": {"Clips": ["sounds/knock.ogg", "sounds/gone.ogg"]}})",
         R"(field "PlacedOnBoard.Clips[1]": )"},
        {R"({"PlacedOnBoard": {"Clips": ["sounds/gone.ogg"]}})",
         "sounds/gone.ogg: cannot be read as a sound"},
        {R"({"DragStart": {"Clip": "sounds/fake.ogg"}})", "sounds/fake.ogg: cannot be read as a sound"},
        {R"({"PlacedOnBoard": 3})", R"(field "PlacedOnBoard": expected an object)"},
        {R"([1, 2])", "expected an object at the top level"},
    };
    for (const Case& c : cases) {
        std::string error = LoadError(c.Json);
        // Each message must name the file as well as the problem. A text that wrongly loads gives
        // an empty message, which fails both searches.
        EXPECT_NE(error.find("audio.json: "), std::string::npos) << c.Json << " -> " << error;
        EXPECT_NE(error.find(c.Expected), std::string::npos) << c.Json << " -> " << error;
    }
}
