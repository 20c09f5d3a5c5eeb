// The page's picker for images: web/prerun.js shows the browser's file input, has the browser
// decode the chosen photo (turned upright, reduced to a bounded size) and hands the pixels, or the
// reason why there are none, to the entry points below.
#include "engine/platform/PhotoPicker.h"

#include "engine/ListenerSlot.h"
#include "engine/platform/PhotoListener.h"
#include "engine/render/PhotoDecoder.h"

#include <emscripten.h>

#include <cstdint>
#include <vector>

namespace engine {

bool PhotoPicker::CanOpen() {
    return true;
}

void PhotoPicker::Open() {
    EM_ASM(
        {
            if (Module.fragmoraOpenPhotoPicker)
                Module.fragmoraOpenPhotoPicker($0, $1);
        },
        2 * PictureSize(), PhotoDecoder::kMaxDecodedSide);
}

} // namespace engine

// The player chose a photo; the browser is decoding it.
extern "C" EMSCRIPTEN_KEEPALIVE void fragmora_photo_arriving(const char* name) {
    if (engine::PhotoListener* listener = engine::ListenerSlot<engine::PhotoListener>::Get())
        listener->OnPhotoArriving(name ? name : "");
}

namespace {

// The page writes the browser's pixels straight into this buffer, which the photo then takes over:
// a phone's memory holds them once, not twice.
std::vector<std::uint8_t> s_PageBuffer;

} // namespace

// Room for width x height RGBA8 pixels, for the page to fill; null when the size makes no sense.
extern "C" EMSCRIPTEN_KEEPALIVE std::uint8_t* fragmora_photo_buffer(int width, int height) {
    s_PageBuffer.clear();
    if (width <= 0 || height <= 0 || width > engine::Texture2D::kMaxSize ||
        height > engine::Texture2D::kMaxSize)
        return nullptr;
    s_PageBuffer.resize(static_cast<std::size_t>(width) * height * 4);
    return s_PageBuffer.data();
}

// The browser's pixels in that buffer (RGBA8, top row first, upright), reduced from sourceWidth x
// sourceHeight.
extern "C" EMSCRIPTEN_KEEPALIVE void fragmora_photo_pixels(int width, int height, int sourceWidth,
                                                           int sourceHeight, const char* name) {
    std::vector<std::uint8_t> pixels = std::move(s_PageBuffer);
    s_PageBuffer = {};
    engine::PhotoPicker::Deliver(
        engine::PhotoDecoder::FromPixels(width, height, std::move(pixels), name ? name : "",
                                         engine::PhotoPicker::PictureSize(), sourceWidth, sourceHeight));
}

// The browser could not make a picture of the file: kind 0 it is no picture, 1 it cannot be decoded,
// 2 it cannot be read (with the browser's reason).
extern "C" EMSCRIPTEN_KEEPALIVE void fragmora_photo_failed(const char* name, int kind, const char* reason) {
    const std::string file = name ? name : "";
    if (kind == 0)
        engine::PhotoPicker::Deliver(engine::PhotoDecoder::NotAPicture(file));
    else if (kind == 1)
        engine::PhotoPicker::Deliver(engine::PhotoDecoder::Damaged(file));
    else
        engine::PhotoPicker::Deliver(engine::PhotoDecoder::Unreadable(file, reason ? reason : ""));
}
