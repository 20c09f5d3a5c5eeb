// Which backend stands behind each graphics mode: the platform's choice, made in one place.

#include "engine/platform/SdlWindowContext.h"
#include "engine/render/HeadlessContext.h"

namespace engine {

std::unique_ptr<GraphicsContext> GraphicsContext::Create(GraphicsMode mode, int width, int height) {
    if (mode == GraphicsMode::Headless)
        return HeadlessContext::Create(width, height);
    return SdlWindowContext::Create(width, height);
}

} // namespace engine
