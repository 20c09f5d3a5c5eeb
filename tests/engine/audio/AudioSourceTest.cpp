/*
 * Checks playback against the real clock, on a silent device that renders without being heard.
 * Tests make a tone, put it on a source in the scene and then poll or sleep, reading back the
 * playing state, the position or the output peak. Since the mixer works alongside the test, times
 * are checked with margins: lower bounds allow a few milliseconds, upper bounds leave more room
 * for a busy machine.
 */
#include "support/EngineTest.h"

#include "engine/SceneObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <thread>
#include <vector>

using engine::AudioClip;
using engine::AudioDevice;
using engine::AudioSource;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRate = 44100;

// A 441 Hz sine at 44100 samples per second has exactly 100 samples per period, so its peak is hit
// exactly and equals the amplitude. An amplitude above 1 would leave the 16-bit range.
std::shared_ptr<AudioClip> Tone(double seconds, float amplitude = 0.5f) {
    std::vector<std::int16_t> samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<std::int16_t>(amplitude * 32767 * std::sin(2 * std::numbers::pi * 441 * i / kRate));
    return AudioClip::Create("tone", samples, 1, kRate);
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Polls until the condition holds or the deadline passes; true when it held.
bool WaitFor(const std::function<bool()>& condition, double deadlineSeconds = 3) {
    auto start = Clock::now();
    while (!condition()) {
        if (SecondsSince(start) > deadlineSeconds)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Below this the output is silence: the mixer dithers by one step of 16 bits.
constexpr float kSilence = 0.001f;

// The output level once the mixer has moved on by a few of its 10 ms windows.
float SettledPeak() {
    Sleep(0.06);
    return AudioDevice::OutputPeak();
}

} // namespace

class AudioSourceTest : public EngineTest {
protected:
    // The scene object owns the source, so the reference is good only while that object lives.
    AudioSource& MakeSource(const std::shared_ptr<AudioClip>& clip) {
        auto* source = engine::SceneObject::Create("Speaker")->AddComponent<AudioSource>();
        source->SetClip(clip);
        return *source;
    }
};

TEST_F(AudioSourceTest, TheSilentDeviceRendersAtThePaceOfTheClock) {
    Tone(0.01);
    ASSERT_TRUE(AudioDevice::IsOpen());
    EXPECT_EQ(AudioDevice::Mode(), engine::AudioMode::Silent);
    EXPECT_EQ(AudioDevice::DeviceName(), "silent");
    // The clock is read before the first frame count and after the last one, so the measured time
    // covers all the frames counted.
    auto start = Clock::now();
    std::int64_t before = AudioDevice::RenderedFrames();
    Sleep(0.3);
    double rendered = static_cast<double>(AudioDevice::RenderedFrames() - before) / kRate;
    double elapsed = SecondsSince(start);
    EXPECT_GT(rendered, 0.5 * elapsed);
    EXPECT_LT(rendered, elapsed + 0.05);
}

TEST_F(AudioSourceTest, AClipPlaysUntilItHasRunOutInRealTime) {
    AudioSource& source = MakeSource(Tone(0.15));
    source.Play();
    auto start = Clock::now();
    EXPECT_TRUE(source.IsPlaying());
    // Play returns before the mixer has necessarily moved, so the position is awaited and not read
    // at once.
    ASSERT_TRUE(WaitFor([&] { return source.PlaybackPosition() > 0; }));
    EXPECT_LE(source.PlaybackPosition(), SecondsSince(start) + 0.005);
    ASSERT_TRUE(WaitFor([&] { return !source.IsPlaying(); }));
    // The mixer never runs ahead of the clock.
    EXPECT_GE(SecondsSince(start), 0.15 - 0.005);
}

TEST_F(AudioSourceTest, PitchChangesHowLongAClipLasts) {
    AudioSource& slow = MakeSource(Tone(0.1));
    slow.SetPitch(0.5f);
    slow.Play();
    // 0.15 s lies between the 0.1 s the clip lasts at normal pitch and the 0.2 s it lasts at half,
    // so only a slowed clip is still playing.
    Sleep(0.15);
    EXPECT_TRUE(slow.IsPlaying()) << "at pitch 0.5 a 0.1 s clip lasts 0.2 s";
    EXPECT_TRUE(WaitFor([&] { return !slow.IsPlaying(); }));

    AudioSource& fast = MakeSource(Tone(0.6));
    fast.SetPitch(2);
    fast.Play();
    auto start = Clock::now();
    ASSERT_TRUE(WaitFor([&] { return !fast.IsPlaying(); }));
    EXPECT_GE(SecondsSince(start), 0.3 - 0.005);
    // The limit stays under 0.6 s, the length at normal pitch, so a pitch that is ignored fails.
    EXPECT_LT(SecondsSince(start), 0.55) << "at pitch 2 a 0.6 s clip lasts 0.3 s";
}

TEST_F(AudioSourceTest, StopLoopAndPlayAgain) {
    AudioSource& source = MakeSource(Tone(0.05));
    source.SetLoop(true);
    source.Play();
    // Long enough for three rounds of the 0.05 s clip; without looping it would have ended.
    Sleep(0.15);
    EXPECT_TRUE(source.IsPlaying()) << "a looping clip goes on";
    EXPECT_GE(source.PlaybackPosition(), 0.0f);
    EXPECT_LT(source.PlaybackPosition(), 0.05f) << "and starts over";
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    source.SetLoop(false);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(WaitFor([&] { return !source.IsPlaying(); }));
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipOrWhileInactive) {
    AudioSource& empty = MakeSource(nullptr);
    empty.Play();
    EXPECT_FALSE(empty.IsPlaying());

    AudioSource& source = MakeSource(Tone(1));
    source.Play();
    source.GetSceneObject().SetActive(false);
    EXPECT_FALSE(source.IsPlaying()) << "deactivating stops the source";
    // Play on an inactive object does nothing, and the request is not checked for later: the test
    // calls Play again after reactivating.
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    source.GetSceneObject().SetActive(true);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    source.SetClip(Tone(1));
    EXPECT_FALSE(source.IsPlaying()) << "a new clip stops the old one";
}

TEST_F(AudioSourceTest, VolumeAndMuteReachTheOutput) {
    AudioSource& source = MakeSource(Tone(1, 0.5f));
    source.SetLoop(true);
    source.Play();
    // Later levels are compared as a share of this one, so the test does not depend on the
    // absolute output level.
    float full = SettledPeak();
    ASSERT_GT(full, 0.1f);
    source.SetVolume(0.5f);
    EXPECT_NEAR(SettledPeak() / full, 0.5f, 0.05f);
    source.SetMute(true);
    EXPECT_LT(SettledPeak(), kSilence);
    EXPECT_TRUE(source.IsPlaying()) << "a muted source plays on";
    source.SetMute(false);
    // Unmuting must bring back the volume set before, half of full, and not the original one.
    EXPECT_NEAR(SettledPeak() / full, 0.5f, 0.05f);
    // A volume above the limit is cut to the limit rather than refused.
    source.SetVolume(5);
    EXPECT_EQ(source.Volume(), AudioSource::kMaxVolume);
    source.Stop();
    EXPECT_LT(SettledPeak(), kSilence);
}

TEST_F(AudioSourceTest, ACloneHasItsOwnVoice) {
    AudioSource& original = MakeSource(Tone(1));
    original.SetPitch(1.5f);
    original.SetVolume(0.25f);
    original.Play();
    engine::SceneObject* copy = engine::SceneObject::Instantiate(original.GetSceneObject());
    auto* cloned = copy->GetComponent<AudioSource>();
    EXPECT_EQ(cloned->Clip(), original.Clip());
    EXPECT_EQ(cloned->Pitch(), 1.5f);
    EXPECT_EQ(cloned->Volume(), 0.25f);
    // The clone takes over the clip and the settings but not the fact that the original is
    // playing.
    EXPECT_FALSE(cloned->IsPlaying());
    cloned->Play();
    // If both shared one voice, this would silence the original too.
    cloned->Stop();
    EXPECT_TRUE(original.IsPlaying());
}
