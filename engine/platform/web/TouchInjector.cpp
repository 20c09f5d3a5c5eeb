#include "engine/platform/TouchInjector.h"

#include "engine/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/WindowEvents.h"

#include <emscripten.h>

namespace engine {

namespace {

// The finger as a touch event on the canvas, at CSS pixels from the screen pixels (origin at the
// lower left) it was given in; 0 begins, 1 moves, 2 ends the touch.
EM_JS(void, DispatchCanvasTouch, (int phase, double id, float x, float y, int width, int height), {
    const canvas = Module.canvas;
    const box = canvas.getBoundingClientRect();
    const clientX = box.left + x / width * box.width;
    const clientY = box.top + (1 - y / height) * box.height;
    const touch = new Touch({
        identifier : id,
        target : canvas,
        clientX : clientX,
        clientY : clientY,
        pageX : clientX + window.scrollX,
        pageY : clientY + window.scrollY,
        screenX : clientX,
        screenY : clientY
    });
    const type = [ 'touchstart', 'touchmove', 'touchend' ][phase];
    const down = phase == 2 ? [] : [touch];
    canvas.dispatchEvent(new TouchEvent(
        type,
        {touches : down, targetTouches : down, changedTouches : [touch], bubbles : true, cancelable : true}));
});

} // namespace

void TouchInjector::Post(const InputEvent& event) {
    int phase;
    switch (event.Type) {
    case InputEvent::Kind::PointerDown:
        phase = 0;
        break;
    case InputEvent::Kind::PointerMove:
        phase = 1;
        break;
    case InputEvent::Kind::PointerUp:
        phase = 2;
        break;
    default:
        Input::Post(event);
        return;
    }
    DispatchCanvasTouch(phase, static_cast<double>(event.Pointer), event.Position.x, event.Position.y,
                        Screen::Width(), Screen::Height());
    // The page queued it in SDL; drained now, it reaches Input in this frame, as a posted one would.
    WindowEvents::Pump();
}

} // namespace engine
