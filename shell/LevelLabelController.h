#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <string>

namespace engine {
class Text;
}

// Shows the level number under its caption ("LEVEL"), or for a puzzle of the player's own photo its
// number under "MY PUZZLE"; in debug mode the level file below it; follows debug mode as it is
// switched on and off.
class LevelLabelController : public engine::Behaviour<LevelLabelController> {
public:
    engine::Ref<engine::Text> MyText;
    engine::Ref<engine::Text> Caption;

    // The level file as the debug line shows it: upper case, every "LEVELS/" taken out.
    static std::string DebugFileName(const std::string& levelFile);
    // An own puzzle's number as the label shows it: the digits that end its id ("puzzle_007": "7").
    static std::string OwnPuzzleNumber(const std::string& id);

protected:
    void Start() override;
    void Update() override;

private:
    static bool DebugModeIsOn();
    void ShowLabel(bool debug);

    bool m_ShownDebug = false;
};
