#pragma once

#include "engine/Ref.h"
#include "engine/SceneSingleton.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class RectTransform;
class SceneObject;
class Text;
} // namespace engine

// Makes the puzzle of the player's photo on a board that the playground left empty for it: cuts the
// board with the chosen difficulty, packs the fragments beside it, saves the level and its picture
// among the player's puzzles and plays it. A cut whose fragments neither heap nor grid lays out on a
// phone screen is cut again, a few times. The panel shows the progress and lets the player cancel.
class PhotoPuzzleMaker : public engine::SceneSingleton<PhotoPuzzleMaker> {
public:
    // The panel over the board while the puzzle is made, its bar's fill, its line of text and the
    // button back once making has failed.
    engine::Ref<engine::SceneObject> Panel;
    engine::Ref<engine::RectTransform> ProgressFill;
    engine::Ref<engine::Text> StatusText;
    engine::Ref<engine::SceneObject> CancelButton;
    engine::Ref<engine::SceneObject> BackButton;

    // Cuts tried before making gives up.
    static constexpr int kCuts = 10;
    // The bar's fill at its full width, in canvas units.
    float ProgressWidth = 700;

    bool IsMaking() const { return m_Stage == Stage::Cut || m_Stage == Stage::Packing; }
    bool HasFailed() const { return m_Stage == Stage::Failed; }
    // 0 … 1 across the cuts tried so far.
    float Progress() const { return m_Progress; }
    const std::string& Message() const { return m_Message; }
    // Back to what was played before, with nothing saved.
    void Cancel();

protected:
    void Awake() override { s_ActiveInstance = this; }
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class Stage { Idle, Cut, Packing, Failed, Done };

    void Cut();
    void AwaitPacking();
    void Save(const std::string& levelText);
    void Fail(const std::string& message);
    void Show();

    Stage m_Stage = Stage::Idle;
    int m_Cut = 0;
    int m_FramesShown = 0;
    float m_Progress = 0;
    std::string m_Message;
    std::vector<std::uint8_t> m_Jpeg;
};
