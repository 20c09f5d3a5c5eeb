#include "app/StoreScreenshots.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "tools/ScreenshotTaker.h"

using Quill::Plugins::ScreenshotTaker::ScreenshotTaker;

StoreScreenshots::StoreScreenshots() {
    m_Hook = engine::Application::AddHook(engine::Application::Phase::AfterFrame, [this] { AfterFrame(); });
}

StoreScreenshots::~StoreScreenshots() {
    engine::Application::RemoveHook(m_Hook);
}

void StoreScreenshots::AfterFrame() {
    ScreenshotTaker* taker = m_Taker.Get();
    if (!m_Started) {
        // The scene that holds the tool activates at the end of a frame; its first frame is drawn in
        // the next one.
        if (taker && taker == ScreenshotTaker::ActiveInstance())
            m_Started = taker->StartScreenshots() || taker->ScreenshotsInProgress();
        else
            m_Taker = ScreenshotTaker::ActiveInstance();
        return;
    }
    if (!taker) {
        engine::Log::Error("The store screenshots were cut short: the screenshot tool's scene went away");
        m_Failed = true;
        engine::Application::Quit();
    } else if (!taker->ScreenshotsInProgress()) {
        m_Failed = taker->FailedCount() > 0;
        engine::Application::Quit();
    }
}
