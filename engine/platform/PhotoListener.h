#pragma once

#include "engine/render/Photo.h"

#include <string>

namespace engine {

// What hears the photos that PhotoPicker delivers: the game's own-photo flow implements it and
// registers with ListenerSlot<PhotoListener>::Set(*this). Called on the main thread.
class PhotoListener {
public:
    virtual ~PhotoListener() = default;
    // A photo is on its way (chosen or dropped) and being decoded; the photo follows.
    virtual void OnPhotoArriving(const std::string& name) { (void)name; }
    // The photo, or its error (photo.Error) when it cannot be used.
    virtual void OnPhotoPicked(Photo photo) = 0;
};

} // namespace engine
