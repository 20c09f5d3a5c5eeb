// Level pictures are outside bytes: decoding any of them must fail cleanly or give a sane texture.
#include "engine/render/Texture2D.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Texture2D texture(2, 2);
    if (texture.LoadImage(std::span<const std::uint8_t>(data, size))) {
        auto pixels = static_cast<size_t>(texture.Width()) * static_cast<size_t>(texture.Height()) * 4;
        if (texture.Width() <= 0 || texture.Height() <= 0 || texture.Pixels().size() != pixels)
            std::abort();
    } else if (texture.Width() != 2 || texture.Height() != 2) {
        std::abort(); // a failed decode keeps the texture as it was
    }
    return 0;
}
