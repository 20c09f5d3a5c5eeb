/*
 * Exercises the rate prompt from the request to the value stored when it closes. The tests call
 * ShowRateUsDialog, step frames so that the flow can move on, then look at the prompts and
 * addresses that the fixture's two callbacks collected. The stored app_rated value carries over
 * from one call to the next, so a test that closes several prompts resets it in between. The store
 * page and the prompt callback must both be set for a prompt to come up.
 */
#include "support/EngineTest.h"
#include "support/TestDirectory.h"

#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "services/CloudServices.h"
#include "services/RateUsController.h"

using engine::Preferences;

namespace {

// Empty on purpose: the controller needs a component in the scene, and a test can destroy this
// one.
class Host : public engine::Behaviour<Host> {};

// The review client with an in-game prompt that the test answers, and an address opener that only
// writes down what it was asked to open.
class RateUsControllerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Preferences::Open(TestDirectory("rate-us"));
        // Preferences live in a folder that outlasts the test; an app_rated of 1 left there would
        // suppress the prompt.
        Preferences::DeleteAll();
        UseStorePage("https://example.com/fragmora");
        StoreReviewClient::SetPrompt(
            [this](std::function<void(bool)> closed) { m_Prompts.push_back(std::move(closed)); });
        StoreReviewClient::SetUrlOpener([this](const std::string& url) {
            m_Opened.push_back(url);
            return true;
        });
        m_Host = engine::SceneObject::Create("Keeper")->AddComponent<Host>();
        m_Controller = std::make_unique<RateUsController>(m_Host);
    }
    void TearDown() override {
        // The controller was built on m_Host, which belongs to the scene, so it goes before the
        // engine is torn down.
        m_Controller.reset();
        EngineTest::TearDown();
    }
    static void UseStorePage(const std::string& url) {
        ServicesSettings settings;
        settings.StorePageUrl = url;
        CloudServices::Configure(settings, TestDirectory("rate-us"));
    }
    // The player closes the prompt that is up.
    void Answer(bool rateNow) {
        ASSERT_FALSE(m_Prompts.empty());
        // Taken off the list before it is called, so m_Prompts already shows no open prompt while
        // the flow reacts to the answer.
        auto closed = std::move(m_Prompts.back());
        m_Prompts.pop_back();
        closed(rateNow);
        Frames(2);
    }

    Host* m_Host = nullptr;
    std::unique_ptr<RateUsController> m_Controller;
    // The callbacks that close the prompts still up, newest last.
    std::vector<std::function<void(bool)>> m_Prompts;
    std::vector<std::string> m_Opened;
};

} // namespace

TEST_F(RateUsControllerTest, AStoredOneSuppressesThePromptAndOtherValuesDoNot) {
    for (int stored : {1, 0, 2, -1}) {
        SCOPED_TRACE(stored);
        Preferences::SetInt("app_rated", stored);
        m_Controller->ShowRateUsDialog();
        Frames(2);
        EXPECT_EQ(m_Prompts.size(), stored == 1 ? 0u : 1u);
        // Checked before the prompt is closed, since closing it stores 1 whatever the value was.
        EXPECT_EQ(m_Controller->WasShownAlready(), stored == 1);
        // An open prompt would make the next round's call do nothing.
        if (!m_Prompts.empty())
            m_Prompts.back()(false);
        m_Prompts.clear();
        Frames(2);
    }
}

TEST_F(RateUsControllerTest, ClosingThePromptEitherWayEndsTheFlowAndIsRememberedForGood) {
    for (bool rateNow : {false, true}) {
        SCOPED_TRACE(rateNow);
        // The first round leaves 1 behind, which would suppress the second round's prompt.
        Preferences::DeleteKey("app_rated");
        m_Opened.clear();
        m_Controller->ShowRateUsDialog();
        m_Controller->ShowRateUsDialog(); // the same frame: one attempt
        Frames(2);
        EXPECT_EQ(m_Prompts.size(), 1u);
        EXPECT_TRUE(m_Controller->IsShown);
        m_Controller->ShowRateUsDialog(); // while the prompt is up
        Frames(2);
        EXPECT_EQ(m_Prompts.size(), 1u);
        Answer(rateNow);
        EXPECT_FALSE(m_Controller->IsShown);
        EXPECT_EQ(Preferences::GetInt("app_rated", 0), 1);
        // Both answers store 1, but only true opens the store page.
        EXPECT_EQ(m_Opened, rateNow ? std::vector<std::string>{"https://example.com/fragmora"}
                                    : std::vector<std::string>{});
        m_Controller->ShowRateUsDialog();
        Frames(2);
        EXPECT_TRUE(m_Prompts.empty()) << "rated: never asked again";
    }
}

TEST_F(RateUsControllerTest, AFailedRequestOrLaunchStoresNothingAndTheNextCallTriesAgain) {
    UseStorePage(""); // no review flow can be requested
    m_Controller->ShowRateUsDialog();
    Frames(2);
    EXPECT_FALSE(m_Controller->IsShown);
    EXPECT_TRUE(m_Prompts.empty());

    UseStorePage("https://example.com/fragmora");
    StoreReviewClient::SetPrompt(nullptr); // nothing can show it: the launch fails
    m_Controller->ShowRateUsDialog();
    Frames(2);
    EXPECT_FALSE(m_Controller->IsShown);
    // The key must be absent altogether, not merely 0.
    EXPECT_FALSE(Preferences::HasKey("app_rated"));

    StoreReviewClient::SetPrompt(
        [this](std::function<void(bool)> closed) { m_Prompts.push_back(std::move(closed)); });
    m_Controller->ShowRateUsDialog();
    Frames(2);
    ASSERT_EQ(m_Prompts.size(), 1u);
    Answer(false);
    EXPECT_EQ(Preferences::GetInt("app_rated", 0), 1);
}

TEST_F(RateUsControllerTest, WithItsHostGoneThePromptIsNeverAskedFor) {
    m_Host->GetSceneObject().Destroy();
    // Lets the destruction take effect before the controller is called; m_Host must not be used
    // from here on.
    Frames(1);
    m_Controller->ShowRateUsDialog();
    Frames(2);
    EXPECT_FALSE(m_Controller->IsShown);
    EXPECT_TRUE(m_Prompts.empty());
}
