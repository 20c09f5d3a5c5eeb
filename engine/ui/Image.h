#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

#include <memory>

namespace engine {

class Texture;

// A rectangle filled with the colour, showing a sprite (a texture, or the part of it that UvRect
// picks) tinted by that colour; without a sprite it is plain colour. Alpha blends with what lies
// beneath.
class Image : public Behaviour<Image, Graphic> {
public:
    std::shared_ptr<Texture> Sprite;
    Rect UvRect{0, 0, 1, 1};
    // The image moves only for show (a drifting decoration): a frame in which nothing but such
    // images changed may come at a lower rate (ScreenRecorder::LastFrameOnlyDrifted).
    bool Drifts = false;

    void Populate(CanvasBatch& batch, const UIPlacement& placement,
                  const CanvasDrawContext& context) override;
};

} // namespace engine
