/*
 * Starts the real main scene in a given language, lays its texts out without drawing a frame, and
 * compares the resulting rectangles with those of the screen, the enclosing images or the buttons.
 * SetUp prepares the phone size, the language and the shipped fonts, and each test then starts the
 * scene itself. Three of the tests share one walk over all canvases, which returns its findings as
 * text, so that a failure lists every overflow at once.
 */
#include "support/GameSceneTest.h"

#include "app/ReviewDialog.h"
#include "app/UIAssets.h"
#include "core/AccessibilityOptions.h"
#include "engine/SceneObject.h"
#include "engine/Translations.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDrawContext.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <sstream>

namespace {

// Every text of the main scene's UI, of the review dialog and of the creation panel, laid out in each
// shipped language on a 360 x 640 phone, stays inside the button, field or panel it stands on, and
// inside the screen.
class TranslatedLayoutTest : public GameSceneTest, public testing::WithParamInterface<const char*> {
protected:
    // The scene is not started here, because the creation panel's test has to switch creation mode
    // on before the start.
    void SetUp() override {
        GameSceneTest::SetUp();
        engine::Screen::SetSize(360, 640);
        // A fatal failure in SetUp keeps the test body from running, so a missing catalogue cannot
        // pass as a layout check of the untranslated texts.
        ASSERT_TRUE(
            engine::Translations::Use(GetParam(), std::string(FRAGMORA_BUILD_DIR) + "/locale", "fragmora"));
        UseCatalogue(1);
        // The shipped fonts and UI images, which the scene's texts are measured in.
        for (const char* folder : {"fonts", "ui"})
            std::filesystem::copy(
                std::filesystem::path(FRAGMORA_SOURCE_DIR) / "assets" / folder, m_Assets / folder,
                std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        // Loaded from the test's own asset folder, so the copying above has to be finished first.
        m_GameAssets.UI = std::make_shared<const UIAssets>(UIAssets::Load(m_Assets));
    }

    // The texts that run out of a box, one line each; the count of texts looked at.
    static std::string Overflows(int& checked) {
        // Stays empty when all is well. The tests compare the result with "", and a failure then
        // prints each offending text with its numbers.
        std::ostringstream out;
        for (engine::Canvas* canvas : engine::Canvas::AllCanvases()) {
            // The canvas's own rectangle serves as the screen, so texts and boxes are compared in
            // canvas units and not in pixels.
            const engine::Rect screen = canvas->GetComponent<engine::RectTransform>()->CanvasRect();
            engine::CanvasDrawContext context;
            context.PixelsPerUnit = canvas->ScaleFactor();
            context.CanvasSize = screen.Size();
            context.TextScale = canvas->TextScale;
            for (engine::Text* text : canvas->GetSceneObject().GetComponentsInChildren<engine::Text>(true)) {
                // A text with nothing in it has no bounds to compare, so it is neither reported
                // nor counted.
                if (text->GetText().empty())
                    continue;
                // Lay it out as drawing would, shown or not.
                text->Prepare(engine::RectTransform::PlacementOf(text->GetSceneObject()), context);
                const engine::Rect bounds = text->LaidOutCanvasBounds();
                // A text that has characters but no width was never laid out. It is reported and
                // left uncounted, since an empty rectangle could seem to fit anywhere.
                if (bounds.width <= 0) {
                    out << "\"" << text->GetText() << "\" was not laid out\n";
                    continue;
                }
                ++checked;
                auto outside = [&](const engine::Rect& box, const std::string& boxName) {
                    // Half a canvas unit is allowed on each side for rounding: a text 0.4 past an
                    // edge passes, one 0.6 past it is reported.
                    const float slack = 0.5f;
                    if (bounds.x < box.x - slack || bounds.y < box.y - slack ||
                        bounds.x + bounds.width > box.x + box.width + slack ||
                        bounds.y + bounds.height > box.y + box.height + slack)
                        out << "\"" << text->GetText() << "\" (" << text->GetSceneObject().Name()
                            << ") runs out of " << boxName << " [" << bounds.x << " " << bounds.y << " "
                            << bounds.width << " " << bounds.height << " in " << box.x << " " << box.y << " "
                            << box.width << " " << box.height << "]\n";
                };
                outside(screen, "the screen");
                // Climbs to the root, so a text is held against every image around it, not just
                // the nearest. A label on a button in a panel must fit both. The text's own object
                // is left out, as the climb begins at its parent.
                for (engine::Transform* up = text->GetTransform().Parent(); up; up = up->Parent()) {
                    engine::SceneObject& owner = up->Owner();
                    if (owner.GetComponent<engine::Image>() && owner.GetComponent<engine::RectTransform>())
                        outside(owner.GetComponent<engine::RectTransform>()->CanvasRect(), owner.Name());
                }
            }
        }
        return out.str();
    }
};

TEST_P(TranslatedLayoutTest, TheGamesTextsStayInsideTheirPanels) {
    StartMainScene();
    // The dialog is opened on top of the scene so that its texts are among those looked at.
    // Nothing answers it, so the callback does nothing.
    ReviewDialog::Show(m_GameAssets.UI.get(), [](bool) {});
    int checked = 0;
    EXPECT_EQ(Overflows(checked), "");
    // Without a least count, a scene that built no texts would pass with an empty list of
    // overflows.
    EXPECT_GT(checked, 15);
    // English is the language of the source texts, so there a translation equal to its key is
    // right.
    if (std::string(GetParam()) != "en") {
        EXPECT_NE(engine::Tr("Next level"), "Next level");
    }
}

TEST_P(TranslatedLayoutTest, TheCreationPanelsTextsStayInsideTheirButtons) {
    // Has to be set before the scene starts, since the start decides which panel is built.
    m_GameAssets.MainScene.CreationMode = true;
    StartMainScene();
    int checked = 0;
    EXPECT_EQ(Overflows(checked), "");
    EXPECT_GT(checked, 10);
}

// Larger text draws the labels larger where they have room; the others still shrink to fit.
TEST_P(TranslatedLayoutTest, WithLargerTextTheTextsStillFit) {
    // Switched on before the start, so that the canvases' own TextScale, which the walk reads, can
    // already follow it.
    AccessibilityOptions::SetLargerText(true);
    StartMainScene();
    engine::Text* level = nullptr;
    for (engine::Canvas* canvas : engine::Canvas::AllCanvases())
        for (engine::Text* text : canvas->GetSceneObject().GetComponentsInChildren<engine::Text>(true))
            if (text->GetSceneObject().Name() == "LevelLabel")
                level = text;
    ASSERT_NE(level, nullptr);
    int checked = 0;
    // This also lays the level label out. The height read below comes from that layout, so the
    // order matters.
    EXPECT_EQ(Overflows(checked), "");
    EXPECT_GT(checked, 15);
    // A digit is about three quarters of the font size high.
    EXPECT_GT(level->LaidOutCanvasBounds().height, 84 * 0.8f) << "the level number is drawn larger";
}

// The level's caption, number and count of tiles home, at their longest, lie clear of every button
// of the top bar, with and without larger text.
TEST_P(TranslatedLayoutTest, TheTopBarsLabelsLieClearOfItsButtons) {
    struct Case {
        const char* Name;
        std::string Text;
    };
    // Built inside the test, after SetUp has chosen the language, so the caption is the translated
    // one.
    const Case cases[] = {
        {"LevelCaption", engine::Tr("MY PUZZLE")}, {"LevelLabel", "125"}, {"TilesHomeLabel", "125 / 125"}};
    StartMainScene();
    engine::Canvas* ui = nullptr;
    for (engine::Canvas* canvas : engine::Canvas::AllCanvases())
        if (canvas->GetSceneObject().Name() == "GameUI")
            ui = canvas;
    ASSERT_NE(ui, nullptr);
    engine::Canvas& canvas = *ui;
    for (const bool larger : {false, true}) {
        SCOPED_TRACE(larger ? "larger text" : "usual text");
        AccessibilityOptions::SetLargerText(larger);
        engine::CanvasDrawContext context;
        context.PixelsPerUnit = canvas.ScaleFactor();
        context.CanvasSize = canvas.GetComponent<engine::RectTransform>()->CanvasRect().Size();
        // Taken from the options and not from the canvas, because the setting changes here while
        // the scene is already running.
        context.TextScale = AccessibilityOptions::TextScale();
        for (const Case& c : cases) {
            engine::Text* text = nullptr;
            for (engine::Text* each : canvas.GetSceneObject().GetComponentsInChildren<engine::Text>())
                if (each->GetSceneObject().Name() == c.Name)
                    text = each;
            ASSERT_NE(text, nullptr) << c.Name;
            // The scene's own text may be shorter, so the longest one is put in before measuring.
            text->SetText(c.Text);
            text->Prepare(engine::RectTransform::PlacementOf(text->GetSceneObject()), context);
            const engine::Rect bounds = text->LaidOutCanvasBounds();
            for (const engine::EventSystem::ControlOnScreen& control :
                 engine::EventSystem::ReachableControls()) {
                const engine::Rect button =
                    control.Control->GetComponent<engine::RectTransform>()->CanvasRect();
                // Two rectangles are apart when one ends before the other begins along either
                // axis. Touching counts as apart: a label from 10 to 50 beside a button that
                // starts at 50 passes.
                const bool apart =
                    bounds.x + bounds.width <= button.x || button.x + button.width <= bounds.x ||
                    bounds.y + bounds.height <= button.y || button.y + button.height <= bounds.y;
                EXPECT_TRUE(apart) << "\"" << c.Text << "\" runs under "
                                   << control.Control->GetSceneObject().Name();
            }
        }
    }
}

// Each of the four tests runs once for every code, which makes 20 runs, and GetParam() gives the
// code.
INSTANTIATE_TEST_SUITE_P(Languages, TranslatedLayoutTest, testing::Values("en", "de", "fr", "es", "pt_BR"));

} // namespace
