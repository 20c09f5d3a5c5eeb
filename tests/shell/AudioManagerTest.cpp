/*
 * Wakes a real AudioManager on a scene object and checks what its switches, sound pool, music
 * source, log lines and request hook do. Tests fill in the shared m_Settings, build the manager
 * with MakeManager and then look at the sources it drives. Switch values meant to be found at
 * start have to be stored in Preferences before MakeManager, because the manager picks them up
 * when its object becomes active. Clips are compared by pointer, so a test can tell exactly which
 * clip a source was given. Tests that run several rounds call ResetEngine first, since a manager
 * left from an earlier round would still be the living instance.
 */
#include "support/EngineTest.h"
#include "support/TestDirectory.h"

#include "AudioTestClips.h"
#include "engine/LogCapture.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Vibration.h"
#include "shell/AudioManager.h"

#include <string>
#include <vector>

using engine::AudioClip;
using engine::AudioSource;
using engine::Preferences;
using engine::SceneObject;

namespace {

// The three switches are stored under separate keys; the list lets a test give them all the same
// stored value in one loop.
const char* const kKeys[] = {AudioManager::PrefsMusicKey, AudioManager::PrefsSoundKey,
                             AudioManager::PrefsVibeKey};

} // namespace

class AudioManagerTest : public EngineTest {
protected:
    // The store is opened in a test directory and emptied, so each test starts as a first launch
    // with no switch stored. The music clip is set here because the manager starts it on waking.
    void SetUp() override {
        EngineTest::SetUp();
        Preferences::Open(TestDirectory("audio-manager"));
        Preferences::DeleteAll();
        m_Settings->BackgroundMusic.Clip = m_Music;
    }

    // A manager with a music source and a pool of `poolSize` sources, woken with m_Settings.
    AudioManager& MakeManager(int poolSize = 3) {
        SceneObject* object = SceneObject::Create("AudioManager");
        // The object stays inactive while it is put together, so the manager wakes only at
        // SetActive(true), when its settings and dragging source are in place. Built on an active
        // object, it would wake without them.
        object->SetActive(false);
        // One source more than poolSize is added, because the manager keeps one for the music and
        // pools the rest. A poolSize of 3 adds four sources and SoundSources() holds 3; a poolSize
        // of 0 leaves the music source alone.
        for (int i = 0; i <= poolSize; ++i)
            object->AddComponent<AudioSource>();
        auto* manager = object->AddComponent<AudioManager>();
        manager->Settings = m_Settings;
        // The dragging source sits on an object of its own, so it counts neither as the music
        // source nor as part of the pool.
        m_Dragging = SceneObject::Create("Dragging")->AddComponent<AudioSource>();
        manager->SetDraggingSource(m_Dragging);
        object->SetActive(true);
        return *manager;
    }

    // The lookup uses at(), so an index outside the pool throws instead of reading past the end; a
    // negative index becomes a huge size_t and throws as well.
    static AudioSource& Pool(const AudioManager& manager, int index) {
        return *manager.SoundSources().at(static_cast<size_t>(index));
    }

    // Clips named clip0, clip1, … of the given length.
    std::vector<std::shared_ptr<AudioClip>> Clips(int count, double seconds = 0.5) {
        std::vector<std::shared_ptr<AudioClip>> clips;
        for (int i = 0; i < count; ++i)
            clips.push_back(TestClip(seconds, "clip" + std::to_string(i)));
        return clips;
    }

    std::shared_ptr<AudioSettings> m_Settings = std::make_shared<AudioSettings>();
    std::shared_ptr<AudioClip> m_Music = TestClip(0.05, "music");
    AudioSource* m_Dragging = nullptr;
    // Capturing starts with the fixture, before SetUp, so lines logged while the manager wakes are
    // in it too. A test that wants only later lines has to clear it.
    engine::LogCapture m_Log;
};

// With nothing stored, each switch has to fall back to on, and the music has to start without a
// call to PlayMusic.
TEST_F(AudioManagerTest, FirstLaunchHasEverySwitchOnAndTheMusicPlaying) {
    AudioManager& manager = MakeManager();
    EXPECT_EQ(AudioManager::Instance(), &manager);
    EXPECT_TRUE(manager.IsMusicEnabled());
    EXPECT_TRUE(manager.IsSoundEnabled());
    EXPECT_TRUE(manager.IsVibeEnabled());
    ASSERT_NE(manager.MusicSource(), nullptr);
    EXPECT_EQ(manager.MusicSource()->Clip(), m_Music);
    EXPECT_TRUE(manager.MusicSource()->IsPlaying());
    EXPECT_EQ(manager.SoundSources().size(), 3u);
    // Compared by address: the first pool source must be a different component from the one that
    // plays the music.
    EXPECT_NE(&Pool(manager, 0), manager.MusicSource());
}

TEST_F(AudioManagerTest, OnlyAStoredOneTurnsASwitchOn) {
    // The values 2 and -1 show that the test is for exactly 1, not for any value other than zero.
    for (int stored : {0, 2, -1, 1}) {
        ResetEngine();
        // Stored before MakeManager, as the manager takes its switches from the store when it
        // wakes.
        for (const char* key : kKeys)
            Preferences::SetInt(key, stored);
        AudioManager& manager = MakeManager();
        bool on = stored == 1;
        EXPECT_EQ(manager.IsMusicEnabled(), on) << stored;
        EXPECT_EQ(manager.IsSoundEnabled(), on) << stored;
        EXPECT_EQ(manager.IsVibeEnabled(), on) << stored;
        EXPECT_EQ(manager.MusicSource()->IsPlaying(), on) << stored;
    }
}

TEST_F(AudioManagerTest, SwitchesActAtOnceAndAreStored) {
    m_Settings->GameWon.Clip = TestClip(1);
    AudioManager& manager = MakeManager();
    manager.SetIsMusicEnabled(false);
    EXPECT_FALSE(manager.MusicSource()->IsPlaying());
    // The fallback of -9 is neither 0 nor 1, so a key that was never written cannot pass for a
    // stored switch.
    EXPECT_EQ(Preferences::GetInt(AudioManager::PrefsMusicKey, -9), 0);
    manager.SetIsMusicEnabled(true);
    EXPECT_TRUE(manager.MusicSource()->IsPlaying());
    EXPECT_EQ(Preferences::GetInt(AudioManager::PrefsMusicKey, -9), 1);

    // The clip lasts a second and no frame runs before the checks, so the sound is still playing
    // when the switch goes off.
    manager.PlaySound(m_Settings->GameWon, 1);
    manager.SetIsSoundEnabled(false);
    EXPECT_EQ(Preferences::GetInt(AudioManager::PrefsSoundKey, -9), 0);
    EXPECT_TRUE(manager.MusicSource()->IsPlaying()) << "sound off leaves the music on";
    EXPECT_TRUE(Pool(manager, 0).IsPlaying()) << "a sound already playing goes on";

    manager.SetIsVibeEnabled(false);
    EXPECT_EQ(Preferences::GetInt(AudioManager::PrefsVibeKey, -9), 0);
    EXPECT_FALSE(manager.IsVibeEnabled());
}

// Four different sounds are requested but at most one pulse is expected, so the other three must
// not vibrate. The vibration needs both switches on. The settings hold no clips for these sounds,
// which shows that the pulse does not depend on a clip being there.
TEST_F(AudioManagerTest, APutOnTheBoardBuzzesUnlessTheSoundOrTheVibrationIsOff) {
    struct Case {
        bool Sound, Vibe;
        int Pulses;
    };
    for (const Case& c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}}) {
        // The pulse count has to start from zero in each round: the second case expects 0 right
        // after the first has counted 1.
        ResetEngine();
        AudioManager& manager = MakeManager();
        manager.SetIsSoundEnabled(c.Sound);
        manager.SetIsVibeEnabled(c.Vibe);
        for (auto sound : {PlaygroundAudio::Sound::DragStart, PlaygroundAudio::Sound::PlacedOutsideBoard,
                           PlaygroundAudio::Sound::WrongPlacement, PlaygroundAudio::Sound::PlacedOnBoard})
            manager.PlayPlaygroundSound(sound, 1);
        EXPECT_EQ(engine::Vibration::PulsesRequested(), c.Pulses) << c.Sound << c.Vibe;
    }
}

TEST_F(AudioManagerTest, ASetPlaysItsClipsInTurn) {
    m_Settings->PlacedOnBoard.Clips = Clips(3);
    m_Settings->PlacedOnBoard.Volume = 0.4f;
    // With a single source in the pool each request lands on source 0, even while it is still
    // playing, so reading that source after each call gives the order of the clips.
    AudioManager& manager = MakeManager(1);
    const auto& clips = m_Settings->PlacedOnBoard.Clips;
    std::vector<std::shared_ptr<AudioClip>> played;
    // Four requests on a set of three clips run through positions 0, 1 and 2 and then wrap round
    // to 0.
    for (int i = 0; i < 4; ++i) {
        manager.PlaySound(m_Settings->PlacedOnBoard, 1.05f);
        played.push_back(Pool(manager, 0).Clip());
    }
    EXPECT_EQ(played, (std::vector{clips[0], clips[1], clips[2], clips[0]}));
    EXPECT_TRUE(Pool(manager, 0).IsPlaying());
    EXPECT_FLOAT_EQ(Pool(manager, 0).Pitch(), 1.05f);
    EXPECT_FLOAT_EQ(Pool(manager, 0).Volume(), 0.4f);
}

TEST_F(AudioManagerTest, TwoSetsKeepSeparatePositionsEvenWithTheSameClips) {
    m_Settings->DragOnBoard.Clips = Clips(3);
    m_Settings->DragOutsideBoard.Clips = m_Settings->DragOnBoard.Clips;
    AudioManager& manager = MakeManager(1);
    const auto& clips = m_Settings->DragOnBoard.Clips;
    // DragOnBoard plays clips 0 and 1, DragOutsideBoard then starts at its own clip 0, and
    // DragOnBoard goes on with clip 2. If the position belonged to the clips instead of the set,
    // the third request would play clip 2 and the fourth clip 0.
    manager.PlaySound(m_Settings->DragOnBoard, 1);
    manager.PlaySound(m_Settings->DragOnBoard, 1);
    manager.PlaySound(m_Settings->DragOutsideBoard, 1);
    EXPECT_EQ(Pool(manager, 0).Clip(), clips[0]);
    manager.PlaySound(m_Settings->DragOnBoard, 1);
    EXPECT_EQ(Pool(manager, 0).Clip(), clips[2]);
}

TEST_F(AudioManagerTest, WithSoundOffASetPlaysNothingButStillAdvances) {
    m_Settings->WrongPlacement.Clips = Clips(3);
    AudioManager& manager = MakeManager(1);
    // The request made with the sound off uses up position 0 without touching the source, whose
    // clip stays null. The first audible request therefore plays clip 1.
    manager.SetIsSoundEnabled(false);
    manager.PlaySound(m_Settings->WrongPlacement, 1);
    EXPECT_FALSE(Pool(manager, 0).IsPlaying());
    EXPECT_EQ(Pool(manager, 0).Clip(), nullptr);
    manager.SetIsSoundEnabled(true);
    manager.PlaySound(m_Settings->WrongPlacement, 1);
    EXPECT_EQ(Pool(manager, 0).Clip(), m_Settings->WrongPlacement.Clips[1]);
    EXPECT_TRUE(Pool(manager, 0).IsPlaying());
}

TEST_F(AudioManagerTest, SoundsTakeTheFirstIdleSourceAndABusyPoolCutsItsFirst) {
    // Clips of two seconds keep both sources busy for the whole test. The first two requests fill
    // sources 0 and 1; the third finds none idle and replaces clip 0 on source 0, while source 1
    // keeps clip 1.
    m_Settings->PlacedOutsideBoard.Clips = Clips(3, 2.0);
    AudioManager& manager = MakeManager(2);
    const auto& clips = m_Settings->PlacedOutsideBoard.Clips;
    manager.PlaySound(m_Settings->PlacedOutsideBoard, 1);
    manager.PlaySound(m_Settings->PlacedOutsideBoard, 1);
    EXPECT_EQ(Pool(manager, 0).Clip(), clips[0]);
    EXPECT_EQ(Pool(manager, 1).Clip(), clips[1]);
    manager.PlaySound(m_Settings->PlacedOutsideBoard, 1);
    EXPECT_EQ(Pool(manager, 0).Clip(), clips[2]);
    EXPECT_TRUE(Pool(manager, 0).IsPlaying());
    EXPECT_EQ(Pool(manager, 1).Clip(), clips[1]);
    EXPECT_TRUE(Pool(manager, 1).IsPlaying());
    EXPECT_FALSE(manager.MusicSource()->Clip() == clips[2]) << "the music source is not in the pool";
}

TEST_F(AudioManagerTest, MusicControlsMuteAndTheDraggingSource) {
    // The music is stored as off so that the manager starts silent, and PlayMusic can be seen to
    // play regardless of the switch.
    Preferences::SetInt(AudioManager::PrefsMusicKey, 0);
    AudioManager& manager = MakeManager(2);
    auto other = TestClip(1, "other music");
    manager.PlayMusic(other);
    EXPECT_EQ(manager.MusicSource()->Clip(), other);
    EXPECT_TRUE(manager.MusicSource()->IsPlaying()) << "whatever the music switch says";
    manager.StopMusic();
    EXPECT_FALSE(manager.MusicSource()->IsPlaying());

    // Muting covers the music source and the whole pool but not the dragging source, which has
    // only its own stop call.
    manager.MuteAllAudio();
    EXPECT_TRUE(manager.MusicSource()->Mute());
    EXPECT_TRUE(Pool(manager, 0).Mute());
    EXPECT_TRUE(Pool(manager, 1).Mute());
    EXPECT_FALSE(m_Dragging->Mute());
    manager.UnmuteAllAudio();
    EXPECT_FALSE(manager.MusicSource()->Mute());
    EXPECT_FALSE(Pool(manager, 1).Mute());

    m_Dragging->SetClip(TestClip(1));
    m_Dragging->Play();
    manager.StopDraggingSound();
    EXPECT_FALSE(m_Dragging->IsPlaying());
}

TEST_F(AudioManagerTest, OnlyTheFirstManagerLivesAcrossSceneLoads) {
    // Each load of the scene runs this builder and so wakes another manager, as a reload in the
    // game would. It also points m_Dragging at the newest dragging source.
    engine::SceneManager::Register(0, "Scene", [this](engine::Scene&) { MakeManager(); });
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(0));
    AudioManager* first = AudioManager::Instance();
    ASSERT_NE(first, nullptr);
    // The first manager is moved to the persistent scene, which is what lets it outlive the scene
    // that built it.
    EXPECT_EQ(first->GetSceneObject().GetScene(), &engine::SceneManager::PersistentScene());
    // The Ref can be asked after the second load whether the manager still exists, which a plain
    // pointer cannot tell.
    engine::Ref<AudioManager> firstRef = first;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(0));
    Frames(1);
    EXPECT_TRUE(firstRef);
    EXPECT_EQ(AudioManager::Instance(), first);
    int managers = 0;
    // Both scenes are searched, because the survivor lives in the persistent one while a duplicate
    // would be left in the active one. Each comparison adds 0 or 1. Looking at the roots is
    // enough, as MakeManager gives its object no parent.
    for (SceneObject* root : engine::World::Get().RootObjects(engine::SceneManager::PersistentScene()))
        managers += root->GetComponent<AudioManager>() != nullptr;
    for (SceneObject* root : engine::World::Get().RootObjects(*engine::SceneManager::ActiveScene()))
        managers += root->GetComponent<AudioManager>() != nullptr;
    EXPECT_EQ(managers, 1);
}

TEST_F(AudioManagerTest, EveryRequestLogsOneLine) {
    m_Settings->PlacedOnBoard.Clips = Clips(3);
    m_Settings->GameWon.Clip = TestClip(0.1);
    AudioManager& manager = MakeManager();
    std::vector<const void*> seen;
    // A request names either a set or a single clip, so the hook keeps whichever pointer applies.
    // Only the number of calls is checked, and a request that plays nothing counts as well.
    manager.SoundRequested = [&](const AudioManager::SoundRequest& request) {
        seen.push_back(request.Set ? static_cast<const void*>(request.Set) : request.Clip);
    };
    // Drops the lines logged while the manager woke, so the exact comparison below sees only the
    // requests.
    m_Log.Clear();
    manager.PlaySound(m_Settings->PlacedOnBoard, 1.03f);
    manager.PlaySound(m_Settings->PlacedOnBoard, 0.9f);
    manager.PlaySound(m_Settings->GameWon, 1);
    manager.PlaySound(m_Settings->DragStart, 1);
    manager.SetIsSoundEnabled(false);
    manager.PlaySound(m_Settings->PlacedOnBoard, 1);
    std::vector<std::string> lines;
    for (const auto& line : m_Log.Lines())
        lines.push_back(line.Text);
    // A set logs the position of its clip, a single clip has none. The pitch has two decimals, so
    // 0.9 is written as 0.90. The last line names clip 2 because positions advance with the sound
    // off too, and the reason for silence follows in brackets.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Audio: PlacedOnBoard clip 0 pitch 1.03",
                         "Audio: PlacedOnBoard clip 1 pitch 0.90",
                         "Audio: GameWon pitch 1.00",
                         "Audio: DragStart pitch 1.00 (no clip)",
                         "Audio: PlacedOnBoard clip 2 pitch 1.00 (sound off)",
                     }));
    EXPECT_EQ(seen.size(), 5u) << "the request hook sees every request";
}

TEST_F(AudioManagerTest, AManagerWithoutAPoolSaysSoAndStaysSilent) {
    m_Settings->GameWon.Clip = TestClip(0.1);
    // A pool size of 0 leaves one source, which goes to the music. The manager logs one error on
    // waking, and a later request still logs its line, marked with no source, and returns.
    AudioManager& manager = MakeManager(0);
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Error, "needs a music source and at least one sound source"), 1);
    manager.PlaySound(m_Settings->GameWon, 1);
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Info, "Audio: GameWon pitch 1.00 (no source)"), 1);
}
