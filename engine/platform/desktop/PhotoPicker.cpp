#include "engine/platform/PhotoPicker.h"

namespace engine {

// The window has no picker of its own: photos are dropped on it or named on the command line.
bool PhotoPicker::CanOpen() {
    return false;
}

void PhotoPicker::Open() {}

} // namespace engine
