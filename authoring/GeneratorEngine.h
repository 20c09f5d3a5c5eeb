#pragma once

#include "engine/Ref.h"
#include "engine/SceneSingleton.h"

#include <string>

namespace engine {
class InputField;
}

// The fragment generator's three parameters, edited in the creation panel, and the field that shows
// the current level's data file.
class GeneratorEngine : public engine::SceneSingleton<GeneratorEngine> {
public:
    // Generation stops as soon as at most this many fragments remain.
    int MaxTiles = 9;
    // The most tiles a merge may produce.
    int MaxSize = 5;
    // The chance, in percent, that a pass grows a smallest fragment rather than a random cell's.
    int PercentageForSmallestMerge = 40;
    engine::Ref<engine::InputField> FilenameInput;

    // Shows the current level's data file in the file name field.
    void OnFileLoaded();
    // Each stores the text's decimal integer; text that is not one leaves the value as it was and
    // gives false.
    bool SetMaxTiles(const std::string& text);
    bool SetSmallestPercent(const std::string& text);
    bool SetMaxSize(const std::string& text);

protected:
    void Awake() override { s_ActiveInstance = this; }
    void Start() override;
};
