#pragma once

#include "engine/render/Photo.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Where players' photos come from, on every platform: the page's file picker for images (on a
// phone it offers the camera and the gallery; the browser decodes the photo), a file dropped on the
// window, or a file named on the command line. Every photo reaches the registered PhotoListener
// on the main thread; one that arrives while none listens waits for TakeWaiting. A newer photo
// replaces one still being decoded.
class PhotoPicker {
public:
    // Whether Open shows a picker here; on the desktop photos arrive by drop or by name instead.
    static bool CanOpen();
    // Opens the platform's picker for images; what the player chooses arrives later, or nothing
    // when the player cancels.
    static void Open();
    // The side of the square level picture that photos are cut to; photos keep at least twice it
    // where they have it. 1024 unless set.
    static void SetPictureSize(int side);
    static int PictureSize();
    // Reads and decodes a file (dropped, or named on the command line), beside the main thread
    // where there are threads, and delivers the photo.
    static void DeliverFile(const std::filesystem::path& file);
    // Delivers a photo that is decoded already (the page's pixels, or an error).
    static void Deliver(Photo photo);
    // The photo that arrived while nothing listened, once; none when there is none.
    static std::optional<Photo> TakeWaiting();
    // Whether a photo is being decoded and not yet delivered.
    static bool IsDecoding();
};

} // namespace engine
