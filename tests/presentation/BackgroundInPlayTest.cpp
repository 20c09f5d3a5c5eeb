#include "playground/PlayTest.h"

#include "app/MainSceneBackground.h"
#include "app/UIAssets.h"
#include "engine/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "playground/PlaygroundController.h"
#include "presentation/BackgroundController.h"
#include "presentation/BackgroundMovableController.h"
#include "shell/UIManager.h"

#include <memory>
#include <vector>

namespace {

const char* kOneFragment = "1\n0|1|2|3|4|100|101|102|103|104|200|201|202|203|204|300|301|302|303|304|400|401|"
                           "402|403|404\n0|-8\n";

// The main scene's background with the shipped shapes, which drift only where their images exist.
class BackgroundInPlayTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        static const auto ui =
            std::make_shared<const UIAssets>(UIAssets::Load(FRAGMORA_SOURCE_DIR "/assets"));
        m_GameAssets.UI = ui;
    }
    std::vector<engine::Vector2> Places() const {
        std::vector<engine::Vector2> places;
        for (auto* element : BackgroundController::ActiveInstance()
                                 ->GetSceneObject()
                                 .GetComponentsInChildren<BackgroundMovableController>())
            places.push_back(element->GetComponent<engine::RectTransform>()->AnchoredPosition);
        return places;
    }
};

} // namespace

TEST_F(BackgroundInPlayTest, StandingShapesDriftAtFullSpeedOnceTheLevelIsCompleteAndKeepTheirPlaces) {
    StartLevel(kOneFragment);
    BackgroundController& background = *BackgroundController::ActiveInstance();
    background.GlobalMovementSpeed = 0;
    const std::vector<engine::Vector2> start = Places();
    ASSERT_FALSE(start.empty());
    Frames(10, 0.1f);
    EXPECT_EQ(Places(), start);
    DragTileTo(0, CellCentre(0, 0));
    ASSERT_TRUE(Playground().LevelIsComplete());
    const std::vector<engine::Vector2> completed = Places();
    Frames(1, 0.1f); // the background sees the completion in the next frame at the latest
    EXPECT_EQ(background.GlobalMovementSpeed, 1);
    const std::vector<engine::Vector2> drifted = Places();
    auto* first = background.GetSceneObject().GetComponentInChildren<BackgroundMovableController>();
    EXPECT_NEAR(drifted[0].x - completed[0].x, first->m_MoveSpeed.x * 0.1f, 1e-3f);
    EXPECT_NEAR(drifted[0].y - completed[0].y, first->m_MoveSpeed.y * 0.1f, 1e-3f);

    // The next level's background takes the places over where this one left them.
    UIManager::ActiveInstance()->OnNextLevelClicked();
    Frames(1, 0); // the reload happens at the end of this frame, with time standing still
    EXPECT_EQ(BackgroundController::ActiveInstance()->GlobalMovementSpeed, MainSceneBackground::kPlaySpeed)
        << "a new scene's background";
    EXPECT_EQ(Places(), drifted);
}
