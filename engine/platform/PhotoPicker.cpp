#include "engine/platform/PhotoPicker.h"

#include "engine/EngineState.h"
#include "engine/ListenerSlot.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/platform/Concurrency.h"
#include "engine/platform/PhotoListener.h"
#include "engine/render/PhotoDecoder.h"

#include <atomic>
#include <thread>

namespace engine {

namespace {

int s_PictureSize = PhotoDecoder::kLevelPictureSize;
std::optional<Photo> s_Waiting;
// Each request takes the next number; a decode finished for an older one is dropped.
std::atomic<std::uint64_t> s_Request{0};
bool s_Decoding = false;

[[maybe_unused]] const bool kResetRegistered = EngineState::AddReset([] {
    s_PictureSize = PhotoDecoder::kLevelPictureSize;
    s_Waiting.reset();
    ++s_Request;
    s_Decoding = false;
});

// The decode beside the main thread. Made on first use, after the main-thread queue, so that it is
// joined at exit before the queue that it posts to is gone.
std::thread& Worker() {
    static struct Holder {
        std::thread Thread;
        ~Holder() {
            if (Thread.joinable())
                Thread.join();
        }
    } holder;
    return holder.Thread;
}

void Hand(Photo photo) {
    s_Decoding = false;
    if (photo.Picture)
        Log::Info("Photo received: \"" + photo.Name + "\", " + std::to_string(photo.SourceWidth) + " x " +
                  std::to_string(photo.SourceHeight));
    else
        Log::Warning("Photo refused: " + photo.Error);
    if (PhotoListener* listener = ListenerSlot<PhotoListener>::Get()) {
        s_Waiting.reset();
        listener->OnPhotoPicked(std::move(photo));
    } else {
        s_Waiting = std::move(photo);
    }
}

} // namespace

void PhotoPicker::SetPictureSize(int side) {
    s_PictureSize = std::max(1, side);
}

int PhotoPicker::PictureSize() {
    return s_PictureSize;
}

void PhotoPicker::Deliver(Photo photo) {
    ++s_Request;
    Hand(std::move(photo));
}

void PhotoPicker::DeliverFile(const std::filesystem::path& file) {
    const std::uint64_t request = ++s_Request;
    s_Decoding = true;
    if (PhotoListener* listener = ListenerSlot<PhotoListener>::Get())
        listener->OnPhotoArriving(file.filename().string());
    const int size = s_PictureSize;
    auto decode = [file, request, size] {
        Photo photo = PhotoDecoder::ReadFile(file, size);
        MainThreadQueue::Post([request, photo = std::move(photo)] {
            if (request == s_Request)
                Hand(photo);
        });
    };
    if (!Concurrency::HasThreads()) {
        decode();
        return;
    }
    // A decode still running for an older photo finishes first (its photo is dropped).
    std::thread& worker = Worker();
    if (worker.joinable())
        worker.join();
    worker = std::thread(decode);
}

std::optional<Photo> PhotoPicker::TakeWaiting() {
    std::optional<Photo> photo = std::move(s_Waiting);
    s_Waiting.reset();
    return photo;
}

bool PhotoPicker::IsDecoding() {
    return s_Decoding;
}

} // namespace engine
