#pragma once

#include "engine/Ref.h"
#include "engine/Vector2.h"

#include <functional>
#include <optional>

class FragmentController;
class PlaygroundController;

// Plays the game by itself through synthetic touches on the platform's touch path, starting once the
// loading canvas has faded out: picks up each fragment that is not home, drags it over several
// frames to where its tiles lie on their home cells and releases it. Once a level's end animation
// has run it presses the end panel's next-level button, as a finger would, or asks the program to
// stop after the number of levels it was given.
class Autoplay {
public:
    explicit Autoplay(std::optional<int> levels);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    int LevelsCompleted() const { return m_LevelsCompleted; }
    // Touches nothing while this says so (a puzzle of a photo still being framed or made).
    void HoldWhile(std::function<bool()> hold) { m_Hold = std::move(hold); }
    // It gave up on a level (a message was logged); the run must not count as a success.
    bool Failed() const { return m_Failed; }

private:
    enum class Stage { Pick, Hold, Drag, Release, Settle, Finish, Press, Unpress, AwaitNextLevel, Done };

    void Step();
    void StartLevel(PlaygroundController& playground);
    void Pick(PlaygroundController& playground);
    void Hold(PlaygroundController& playground);
    void Drag();
    void Release();
    void Settle(PlaygroundController& playground);
    void Finish(PlaygroundController& playground);
    void Press();
    void Unpress();
    void AwaitNextLevel();
    void Fail(const char* why);

    std::optional<int> m_Levels;
    std::function<bool()> m_Hold;
    int m_Hook = 0;
    int m_LevelsCompleted = 0;
    bool m_Failed = false;
    Stage m_Stage = Stage::Pick;
    engine::Ref<PlaygroundController> m_Playground;
    engine::Ref<FragmentController> m_Fragment;
    engine::Vector2 m_From, m_To;
    int m_DragFrame = 0;
    int m_IdleFrames = 0;
    int m_Misses = 0;
    engine::Vector2 m_ButtonPoint;
    int m_Presses = 0;
    int m_WaitFrames = 0;
};
