#pragma once

#include "app/LaunchOptions.h"
#include "app/PackingProgress.h"
#include "levels/LevelListSettings.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}
struct GameAssets;

// Makes a level from a picture in creation mode: once the main scene has started it shows the
// picture, cuts the board with the generator's parameters, packs the fragments, saves the level
// (and, with --add-level, stores the picture and the level in the assets' catalogue) and ends the
// run. Without a save target it only puts the picture on the board for the author.
class AuthoringCommand {
public:
    explicit AuthoringCommand(const LaunchOptions& options);
    ~AuthoringCommand();
    AuthoringCommand(const AuthoringCommand&) = delete;
    AuthoringCommand& operator=(const AuthoringCommand&) = delete;

    // Reads and checks the picture and the targets before any scene loads; false with one message
    // naming the file when the command cannot run.
    bool Prepare(const GameAssets& assets, std::string& error);
    // 0 when the level was saved (or nothing was asked to be saved), 1 after a failure.
    int Status() const { return m_Status; }

private:
    enum class Stage { AwaitScene, Packing, Done };

    void Step();
    void Start();
    void Save();
    bool SaveLevel(const std::string& text, std::string& error);
    bool AddLevel(const std::string& text, std::string& error);
    void Fail(const std::string& message);
    bool SavesSomething() const { return !m_Options.SaveLevel.empty() || m_Options.AddLevel; }

    LaunchOptions m_Options;
    std::vector<std::uint8_t> m_PictureBytes;
    std::shared_ptr<engine::Texture2D> m_Picture;
    LevelListSettings m_Catalogue;
    PackingProgress m_Progress;
    Stage m_Stage = Stage::AwaitScene;
    int m_Status = 0;
    int m_Hook = 0;
};
