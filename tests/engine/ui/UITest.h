/*
 * Gives UI tests a clean engine, a screen of known size and short helpers to build canvases and
 * elements. SetUp resets the engine before a test and TearDown does so after it, so no scene
 * object passes from one test to the next. A test typically makes a canvas, hangs elements under
 * it, runs frames or draws the overlays, and compares the pixels it reads back. The pointers the
 * helpers return belong to the scene and must not be used after ResetEngine.
 */
#pragma once

#include "engine/render/GraphicsTest.h"
#include "support/EngineReset.h"

#include "engine/Application.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/platform/TextInput.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

#include <memory>

namespace engine_test {

// UI tests: an empty world over the shared 64 x 64 headless target, which is also the screen, and
// the packaged font.
class UITest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // Saved before the size is overwritten, so that TearDown can give later tests the screen
        // they had.
        m_ScreenWidth = engine::Screen::Width();
        m_ScreenHeight = engine::Screen::Height();
        engine::Screen::SetSize(kSize, kSize);
        ResetEngine();
    }
    void TearDown() override {
        ResetEngine();
        engine::Screen::SetSize(m_ScreenWidth, m_ScreenHeight);
    }

    static void ResetEngine() { ResetEngineState(); }

    static const std::shared_ptr<engine::Font>& PackagedFont() {
        // Loaded on the first call and then shared by the tests in the process, which spares
        // reading the file for each label.
        static std::shared_ptr<engine::Font> font =
            engine::Font::Load(std::string(FRAGMORA_SOURCE_DIR) + "/assets/fonts/DejaVuSans.ttf");
        return font;
    }

    // A root canvas with a scaler when a reference resolution is given.
    static engine::Canvas* MakeCanvas(engine::Vector2 reference = {}, float match = 0) {
        auto* object = engine::SceneObject::Create("Canvas");
        auto* canvas = object->AddComponent<engine::Canvas>();
        object->AddComponent<engine::RectTransform>();
        // Only the width of the reference decides; without a scaler the canvas keeps the screen's
        // 64 x 64 units, from -32 to 32.
        if (reference.x > 0) {
            auto* scaler = object->AddComponent<engine::CanvasScaler>();
            scaler->ReferenceResolution = reference;
            scaler->MatchWidthOrHeight = match;
        }
        return canvas;
    }

    // An element anchored at one point of its parent (the centre by default).
    static engine::SceneObject* MakeElement(engine::Component& parent, engine::Vector2 position,
                                            engine::Vector2 size, engine::Vector2 anchor = {0.5f, 0.5f},
                                            engine::Vector2 pivot = {0.5f, 0.5f}) {
        auto* object = engine::SceneObject::Create("Element", &parent.GetTransform());
        auto* rect = object->AddComponent<engine::RectTransform>();
        // Equal anchors make SizeDelta the actual size. Position {0, 16} with size {64, 32} on a
        // 64 x 64 canvas thus covers the upper half. A caller who wants stretching moves the
        // anchors apart afterwards.
        rect->AnchorMin = rect->AnchorMax = anchor;
        rect->Pivot = pivot;
        rect->AnchoredPosition = position;
        rect->SizeDelta = size;
        return object;
    }

    // Each tick advances by a fixed 1/60 second, so results do not depend on the machine's speed.
    static void Frames(int count) {
        for (int i = 0; i < count; ++i)
            engine::Application::Tick(1.0f / 60);
    }

    // Colours within a tolerance, printing both when they are not.
    static ::testing::AssertionResult ColorNear(engine::Color actual, engine::Color expected,
                                                float tolerance = 2.5f / 255) {
        // The default tolerance of two and a half steps of an 8-bit channel absorbs rounding: 0.5
        // would be 127.5 and cannot be stored exactly.
        if (Near(actual, expected, tolerance))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a << ") is not ("
               << expected.r << ", " << expected.g << ", " << expected.b << ", " << expected.a << ")";
    }

    // The whole target, read back once.
    std::shared_ptr<engine::Texture2D> Frame() { return device->ReadPixels(0, 0, kSize, kSize); }

private:
    int m_ScreenWidth = 0;
    int m_ScreenHeight = 0;
};

} // namespace engine_test
