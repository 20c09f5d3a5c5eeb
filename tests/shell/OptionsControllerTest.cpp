/*
 * Checks that OptionsController shows and hides its panel, blocks input through InputManager while
 * it is open, and mirrors AudioManager's sound switch on two button objects. The fixture builds
 * the managers first and then a controller with its panel and buttons. Tests call the controller
 * directly and run a frame where the buttons have to catch up.
 */
#include "support/EngineTest.h"
#include "support/TestDirectory.h"

#include "AudioTestClips.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "playground/InputManager.h"
#include "shell/AudioManager.h"
#include "shell/OptionsController.h"

using engine::Preferences;
using engine::SceneObject;

class OptionsControllerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Preferences::Open(TestDirectory("options"));
        // The sound switch is stored in the preferences, so they are emptied to keep one test's
        // choice out of the next.
        Preferences::DeleteAll();
        m_Input = SceneObject::Create("InputManager")->AddComponent<InputManager>();
        SceneObject* audio = SceneObject::Create("AudioManager");
        // Kept inactive until both sources and the music clip are in place, so that the manager
        // becomes active fully set up.
        audio->SetActive(false);
        audio->AddComponent<engine::AudioSource>();
        audio->AddComponent<engine::AudioSource>();
        m_Audio = audio->AddComponent<AudioManager>();
        m_Audio->Settings->BackgroundMusic.Clip = TestClip(1);
        audio->SetActive(true);

        SceneObject* object = SceneObject::Create("Options");
        // Inactive for the same reason: the panel and buttons are assigned before the controller
        // becomes active.
        object->SetActive(false);
        m_Options = object->AddComponent<OptionsController>();
        m_Options->OptionsPanelRoot = m_Panel = SceneObject::Create("Panel");
        m_Options->ButtonAudioOn = m_On = SceneObject::Create("AudioOn");
        m_Options->ButtonAudioOff = m_Off = SceneObject::Create("AudioOff");
        m_Panel->SetActive(false);
        object->SetActive(true);
    }

    InputManager* m_Input = nullptr;
    AudioManager* m_Audio = nullptr;
    OptionsController* m_Options = nullptr;
    SceneObject* m_Panel = nullptr;
    SceneObject* m_On = nullptr;
    SceneObject* m_Off = nullptr;
};

TEST_F(OptionsControllerTest, OpeningAndClosingAddAndRemoveOneOptionsReason) {
    EXPECT_EQ(OptionsController::ActiveInstance(), m_Options);
    m_Options->ShowOptions();
    EXPECT_TRUE(m_Panel->ActiveSelf());
    EXPECT_TRUE(m_Input->IsInputBlocked());
    // Opens an already open panel; the single HideOptions that follows must still lift the block.
    m_Options->ShowOptions();
    m_Options->HideOptions();
    EXPECT_FALSE(m_Panel->ActiveSelf());
    EXPECT_FALSE(m_Input->IsInputBlocked()) << "opening twice still adds one reason";
    m_Options->HideOptions();
    EXPECT_FALSE(m_Input->IsInputBlocked()) << "closing twice is harmless";

    m_Input->StartBlockingInput("other");
    m_Options->ShowOptions();
    m_Options->HideOptions();
    EXPECT_TRUE(m_Input->IsInputBlocked()) << "another panel's reason stays";
}

TEST_F(OptionsControllerTest, TheToggleFlipsSoundOnlyAndTheButtonsFollowEachFrame) {
    Frames(1);
    EXPECT_TRUE(m_On->ActiveSelf());
    EXPECT_FALSE(m_Off->ActiveSelf());

    m_Options->OnAudioToggle();
    EXPECT_FALSE(m_Audio->IsSoundEnabled());
    // The fallback of -9 differs from the expected 0, so a key that was never written fails here
    // too.
    EXPECT_EQ(Preferences::GetInt(AudioManager::PrefsSoundKey, -9), 0);
    EXPECT_TRUE(m_Audio->IsMusicEnabled());
    EXPECT_TRUE(m_Audio->MusicSource()->IsPlaying());
    Frames(1);
    EXPECT_FALSE(m_On->ActiveSelf());
    EXPECT_TRUE(m_Off->ActiveSelf());

    // Changed on the manager, past the controller, to show that the buttons follow the manager's
    // state and not only the toggle.
    m_Audio->SetIsSoundEnabled(true);
    Frames(1);
    EXPECT_TRUE(m_On->ActiveSelf());
    EXPECT_FALSE(m_Off->ActiveSelf());
}

TEST_F(OptionsControllerTest, TheLatestControllerIsTheActiveOne) {
    // This one has neither panel nor buttons assigned, so the calls below also cover those empty
    // references.
    auto* later = SceneObject::Create("Options 2")->AddComponent<OptionsController>();
    EXPECT_EQ(OptionsController::ActiveInstance(), later);
    later->ShowOptions();
    EXPECT_TRUE(m_Input->IsInputBlocked()) << "a controller without a panel still blocks input";
    later->HideOptions();
    EXPECT_FALSE(m_Input->IsInputBlocked());
}
