#pragma once

#include "engine/render/Photo.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine {

// The kinds of picture file a photo may come in, told by their first bytes, never by the name.
enum class PhotoFormat { Unknown, Jpeg, Png, Webp };

// Decodes the photos that players bring (JPEG, PNG, WebP of any size a camera writes) into an
// upright picture that is reduced while decoding where the format allows it (JPEG by DCT scaling,
// WebP by its scaler) to the smallest size whose shorter side still holds two level pictures, so
// that a 108-megapixel photo needs little more memory than a 12-megapixel one. Transparent parts
// are laid over white. Safe to call from any thread.
class PhotoDecoder {
public:
    // The side of a level's square picture, unless the caller names another one.
    static constexpr int kLevelPictureSize = 1024;
    // The longest side a decoded photo keeps; a panorama is reduced further to stay within it.
    static constexpr int kMaxDecodedSide = 8192;
    // The most pixels a photo may have before decoding; larger ones are refused unread.
    static constexpr std::uint64_t kMaxSourcePixels = 250'000'000;
    // The most for a PNG, which is decoded whole before it is reduced (4 bytes a pixel).
    static constexpr std::uint64_t kMaxPngPixels = 100'000'000;

    static PhotoFormat DetectFormat(std::span<const std::uint8_t> bytes);
    // Decodes a photo's bytes; name is the file as the player knows it, for the messages.
    static Photo Decode(std::span<const std::uint8_t> bytes, const std::string& name,
                        int pictureSize = kLevelPictureSize);
    // Reads and decodes a photo file; a file that cannot be read gets a message naming it.
    static Photo ReadFile(const std::filesystem::path& file, int pictureSize = kLevelPictureSize);
    // A photo that someone else decoded and reduced (the page's browser): RGBA8, top row first,
    // upright; sourceWidth x sourceHeight is its size before the reduction (0: the same).
    static Photo FromPixels(int width, int height, std::vector<std::uint8_t> rgbaTopRowFirst,
                            const std::string& name, int pictureSize = kLevelPictureSize, int sourceWidth = 0,
                            int sourceHeight = 0);
    // The photo for a file that is not a picture.
    static Photo NotAPicture(const std::string& name);
    // The photo for a file that is damaged or incomplete.
    static Photo Damaged(const std::string& name);
    // The photo for a file that could not be read, with the reason.
    static Photo Unreadable(const std::string& name, const std::string& reason);
};

} // namespace engine
