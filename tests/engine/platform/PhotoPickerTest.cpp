// Photos reach the one listener on the main thread, whichever way they come.
#include "support/EngineTest.h"
#include "support/TestDirectory.h"
#include "support/TestPhotos.h"

#include "engine/ListenerSlot.h"
#include "engine/MainThreadQueue.h"
#include "engine/SceneObject.h"
#include "engine/platform/PhotoListener.h"
#include "engine/platform/PhotoPicker.h"
#include "engine/render/PhotoDecoder.h"

#include <chrono>
#include <thread>

using engine::Photo;
using engine::PhotoPicker;
namespace fs = std::filesystem;

namespace {

// Stands in for the game's photo listener and keeps what it is told in order, so a test can count
// the deliveries as well as look at them.
class PhotoRecorder : public engine::Behaviour<PhotoRecorder>, public engine::PhotoListener {
public:
    std::vector<std::string> Arriving;
    std::vector<Photo> Chosen;
    void OnPhotoArriving(const std::string& name) override { Arriving.push_back(name); }
    void OnPhotoPicked(Photo photo) override { Chosen.push_back(std::move(photo)); }
};

class PhotoPickerTest : public EngineTest {
protected:
    // Runs the main thread's queue until the decode beside it has delivered (a generous bound on
    // the rounds, not a timing the test relies on).
    static void AwaitDecode() {
        // The loop ends as soon as nothing is being decoded. If a decode hangs, 6000 rounds of at
        // least 10 ms end it after a minute or so, and the test's own assertions then fail.
        for (int round = 0; round < 6000 && PhotoPicker::IsDecoding(); ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            engine::MainThreadQueue::RunPending();
        }
    }
    PhotoRecorder& Listen() {
        // Call this before a delivery that should reach the recorder; without a listener the photo
        // is kept for TakeWaiting instead.
        auto* recorder = engine::SceneObject::Create("photos")->AddComponent<PhotoRecorder>();
        engine::ListenerSlot<engine::PhotoListener>::Set(*recorder);
        return *recorder;
    }
};

TEST_F(PhotoPickerTest, ADroppedFileIsDecodedBesideTheMainThreadAndDelivered) {
    const fs::path dir = TestDirectory("photo-picker");
    test_photos::Write(dir / "holiday.jpg", test_photos::Jpeg(4000, 3000));
    PhotoRecorder& recorder = Listen();
    PhotoPicker::DeliverFile(dir / "holiday.jpg");
    // The name is announced within DeliverFile itself, before the queue has run once.
    EXPECT_EQ(recorder.Arriving, std::vector<std::string>{"holiday.jpg"});
    AwaitDecode();
    ASSERT_EQ(recorder.Chosen.size(), 1u);
    ASSERT_TRUE(recorder.Chosen[0]) << recorder.Chosen[0].Error;
    EXPECT_EQ(recorder.Chosen[0].SourceWidth, 4000);
    // SourceWidth keeps the file's 4000 pixels, while the decoded picture is only 3000 wide.
    EXPECT_EQ(recorder.Chosen[0].Picture->Width(), 3000) << "reduced while decoding";
    EXPECT_FALSE(PhotoPicker::TakeWaiting());
}

TEST_F(PhotoPickerTest, ANewerPhotoReplacesOneStillBeingDecoded) {
    const fs::path dir = TestDirectory("photo-picker-newer");
    test_photos::Write(dir / "first.jpg", test_photos::Jpeg(6000, 4000));
    // Two bytes of text are refused far sooner than a 6000 x 4000 JPEG is decoded, so the older
    // result tends to come last.
    test_photos::Write(dir / "second.txt", {'n', 'o'});
    PhotoRecorder& recorder = Listen();
    PhotoPicker::DeliverFile(dir / "first.jpg");
    PhotoPicker::DeliverFile(dir / "second.txt");
    AwaitDecode();
    // The first decode may still post its photo: it must be dropped.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int round = 0; round < 300; ++round)
        engine::MainThreadQueue::RunPending();
    // A failed decode is delivered too, as a Photo that tests false and carries its Name and
    // Error.
    ASSERT_EQ(recorder.Chosen.size(), 1u);
    EXPECT_FALSE(recorder.Chosen[0]);
    EXPECT_EQ(recorder.Chosen[0].Name, "second.txt");
    EXPECT_NE(recorder.Chosen[0].Error.find("is not a picture"), std::string::npos)
        << recorder.Chosen[0].Error;
}

TEST_F(PhotoPickerTest, APhotoThatArrivesWhileNothingListensWaitsOnce) {
    PhotoPicker::Deliver(engine::PhotoDecoder::Decode(test_photos::Png(64, 48), "early.png"));
    // Taking the photo empties the place it waited in, so the second TakeWaiting below finds
    // nothing.
    std::optional<Photo> waiting = PhotoPicker::TakeWaiting();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->Name, "early.png");
    EXPECT_NE(waiting->Note, "") << "64 x 48 is smaller than a level picture";
    EXPECT_FALSE(PhotoPicker::TakeWaiting());

    PhotoRecorder& recorder = Listen();
    // With a listener set, even a refused file goes straight to it, and nothing is left waiting.
    PhotoPicker::Deliver(engine::PhotoDecoder::NotAPicture("song.mp3"));
    ASSERT_EQ(recorder.Chosen.size(), 1u);
    EXPECT_FALSE(PhotoPicker::TakeWaiting());
}

} // namespace
