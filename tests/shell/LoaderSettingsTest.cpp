/*
 * Writes small JSON texts to a temporary file and checks what LoaderSettings::Load makes of them.
 * LoadText does the write and the load against the scene list 0, 1, 2. One test reads the fields
 * back, and the other expects an engine::SettingsError whose message names the file and the field.
 */
#include "support/TestDirectory.h"

#include "engine/SettingsError.h"
#include "shell/LoaderSettings.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

const int kScenes[] = {0, 1, 2};

LoaderSettings LoadText(const std::string& text, std::filesystem::path* file = nullptr) {
    auto path = TestDirectory("loader-settings") / "loader.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(path) << text;
    // Set before Load runs, so a caller whose load throws still knows the path to look for in the
    // message.
    if (file)
        *file = path;
    return LoaderSettings::Load(path, kScenes);
}

} // namespace

TEST(LoaderSettingsTest, ReadsTheFieldsAndKeepsDefaultsForAbsentOnes) {
    LoaderSettings s = LoadText(R"({"LateLoaderSceneIndex": 2, "MaximumLateLoaderTime": 0.5})");
    EXPECT_EQ(s.LateLoaderSceneIndex, 2);
    // Absent from the text, so this is the default.
    EXPECT_EQ(s.MainSceneIndex, 2);
    EXPECT_FLOAT_EQ(s.MaximumLateLoaderTime, 0.5f);
}

// A scene nobody registers would hold the loader for ever; it is refused when the file is read.
TEST(LoaderSettingsTest, BadValuesAreRefusedNamingTheFileAndField) {
    const struct {
        const char* Text;
        const char* Expected;
    } cases[] = {
        {R"({"LateLoaderSceneIndex": 5})", "field \"LateLoaderSceneIndex\": scene 5 is not one of the game's "
                                           "scenes (0, 1, 2)"},
        {R"({"MainSceneIndex": -1})", "field \"MainSceneIndex\": scene -1 is not one"},
        {R"({"MaximumLateLoaderTime": -1})", "field \"MaximumLateLoaderTime\": must be at least 0"},
    };
    for (const auto& c : cases) {
        std::filesystem::path file;
        try {
            LoadText(c.Text, &file);
            ADD_FAILURE() << c.Text << " was accepted";
        } catch (const engine::SettingsError& error) {
            std::string message = error.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.Expected), std::string::npos) << message;
        }
    }
}
