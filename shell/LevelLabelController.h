#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <string>

namespace engine {
class Text;
}

// Shows the level number, and in debug mode the level file below it; follows debug mode as it is
// switched on and off.
class LevelLabelController : public engine::Behaviour<LevelLabelController> {
public:
    engine::Ref<engine::Text> MyText;

    // The level file as the debug line shows it: upper case, every "LEVELS/" taken out.
    static std::string DebugFileName(const std::string& levelFile);

protected:
    void Start() override;
    void Update() override;

private:
    static bool DebugModeIsOn();
    void ShowLabel(bool debug);

    bool m_ShownDebug = false;
};
