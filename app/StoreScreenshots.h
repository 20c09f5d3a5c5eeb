#pragma once

#include "engine/Ref.h"

namespace Quill::Plugins::ScreenshotTaker {
class ScreenshotTaker;
}

// Runs the screenshot tool once the main scene's first frame has been shown, then asks the program
// to stop.
class StoreScreenshots {
public:
    StoreScreenshots();
    ~StoreScreenshots();
    StoreScreenshots(const StoreScreenshots&) = delete;
    StoreScreenshots& operator=(const StoreScreenshots&) = delete;

    // A file was not written, or the tool went away before it finished (logged).
    bool Failed() const { return m_Failed; }

private:
    void AfterFrame();

    int m_Hook = 0;
    engine::Ref<Quill::Plugins::ScreenshotTaker::ScreenshotTaker> m_Taker;
    bool m_Started = false;
    bool m_Failed = false;
};
