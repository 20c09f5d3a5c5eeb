/*
 * Passes injected events straight to Input, kind and position unchanged.
 */
#include "engine/platform/TouchInjector.h"

#include "engine/input/Input.h"

namespace engine {

void TouchInjector::Post(const InputEvent& event) {
    Input::Post(event);
}

} // namespace engine
