// Players' photos are outside bytes of any kind and size: decoding one must give a sane upright
// picture or a message, never a crash.
#include "engine/render/PhotoDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Photo photo = engine::PhotoDecoder::Decode(std::span<const std::uint8_t>(data, size), "fuzz");
    if (photo) {
        const engine::Texture2D& picture = *photo.Picture;
        const auto pixels = static_cast<size_t>(picture.Width()) * static_cast<size_t>(picture.Height()) * 4;
        if (picture.Width() <= 0 || picture.Height() <= 0 || picture.Pixels().size() != pixels ||
            std::max(picture.Width(), picture.Height()) > engine::PhotoDecoder::kMaxDecodedSide ||
            !photo.Error.empty())
            std::abort();
    } else if (photo.Error.empty()) {
        std::abort(); // a photo that is refused says why
    }
    return 0;
}
