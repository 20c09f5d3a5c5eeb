/*
 * Draws an image as one quad, from its sprite or from the atlas's white block, and draws nothing
 * when the tinted colour is fully transparent.
 */
#include "engine/ui/Image.h"

#include "engine/render/Texture.h"
#include "engine/ui/CanvasBatch.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/UIPlacement.h"

namespace engine {

void Image::Populate(CanvasBatch& batch, const UIPlacement& placement, const CanvasDrawContext&) {
    const Color color = VertexColor();
    if (color.a <= 0)
        return;
    if (Sprite)
        batch.AddQuad(Sprite.get(), placement.CanvasRect(), UvRect, color);
    else
        batch.AddQuad(&FontAtlas::Shared(), placement.CanvasRect(), FontAtlas::Shared().WhiteUv(), color);
    // Applies to the quad just added, so it has to follow AddQuad.
    if (Drifts)
        batch.MarkLastDrifting();
}

} // namespace engine
