/*
 * Passes the level file controls on to LevelFileLoader for reading and LevelFileSaver for writing,
 * and keeps no level state itself. Loading acts on the playground that is active at the time of
 * the call, so there must be one.
 */
#include "playground/LevelSerializationSystem.h"

#include "authoring/LevelFileSaver.h"
#include "engine/ui/InputField.h"
#include "playground/LevelFileLoader.h"
#include "playground/PlaygroundController.h"

namespace {

// Made anew for each call, because a loader holds a reference to its playground and should not
// outlive it.
LevelFileLoader Loader() {
    return LevelFileLoader(PlaygroundController::RequiredActiveInstance());
}

} // namespace

bool LevelSerializationSystem::LoadCurrentFragmentsFromFile(const std::string& filename) {
    // The mode comes from the playground here, while DeserializeCurrentLevel leaves it to its
    // caller.
    return Loader().Load(filename, PlaygroundController::RequiredActiveInstance().CreationMode);
}

std::optional<std::vector<std::string>>
LevelSerializationSystem::ReadTextOnAndroid(const std::string& filename) {
    return LevelFileLoader::ReadLevelText(filename);
}

void LevelSerializationSystem::DeserializeCurrentLevel(const std::vector<std::string>& text,
                                                       bool isCreationMode) {
    Loader().LoadText(text, isCreationMode);
}

std::string
LevelSerializationSystem::SerializeFragments(const std::vector<FragmentController*>& fragments) const {
    return LevelFileSaver::SerializeFragments(fragments);
}

void LevelSerializationSystem::LoadCurrentFragmentsFromFile(const engine::InputField& field) {
    // The string overload does the work; its result is dropped, so a failed load shows only in the
    // log and as an empty board.
    LoadCurrentFragmentsFromFile(field.GetText());
}

std::optional<std::string> LevelSerializationSystem::SerializeCurrentLevel(std::string& error) const {
    return LevelFileSaver::SerializeCurrentLevel(error);
}

bool LevelSerializationSystem::SaveLevelFile(const std::filesystem::path& file, std::string& error) const {
    return LevelFileSaver::SaveLevelFile(file, error);
}

void LevelSerializationSystem::SaveCurrentFragmentsToFile(const engine::InputField& field) const {
    LevelFileSaver::SaveToAssets(field.GetText());
}

void LevelSerializationSystem::GenerateNewFilename(engine::InputField& field) const {
    field.SetText(LevelFileSaver::NewFilename(field.GetText()));
}

std::string LevelSerializationSystem::NextFreeLevelStem(const std::filesystem::path& folder) {
    return LevelFileSaver::NextFreeLevelStem(folder);
}
