#pragma once

#include "engine/ui/OutlineGraphic.h"
#include "engine/ui/Rect.h"

#include <vector>

namespace engine {
class Camera;
}
class FragmentController;

// Where the keyboard's focus is drawn: along the outer edges of a fragment's tiles as the camera
// shows them, or around a control's rectangle; in screen pixels from the lower left.
class FocusRing {
public:
    static std::vector<engine::OutlineGraphic::Segment> AroundFragment(const FragmentController& fragment,
                                                                       const engine::Camera& camera);
    static std::vector<engine::OutlineGraphic::Segment> AroundRect(engine::Rect screen, float margin);
};
