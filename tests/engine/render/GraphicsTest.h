#pragma once

#include "engine/Color.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace engine_test {

// One headless context for the whole test binary: contexts are slow to make on a software
// rasteriser, and only one may exist. It is never destroyed, so nothing tears GL down at exit.
inline engine::GraphicsContext& SharedGraphicsContext() {
    static engine::GraphicsContext* context = [] {
        if (engine::GraphicsContext* existing = engine::GraphicsContext::Current())
            return existing;
        return engine::GraphicsContext::Create(engine::GraphicsMode::Headless, 64, 64).release();
    }();
    return *context;
}

// The largest difference of one channel between two images of the same size, and the byte where
// it is (at / 4 % width, at / 4 / width is the pixel).
inline int WorstChannelDifference(const engine::Texture2D& a, const engine::Texture2D& b, std::size_t& at) {
    int worst = 0;
    const std::size_t size = std::min(a.Pixels().size(), b.Pixels().size());
    for (std::size_t i = 0; i < size; ++i)
        if (const int difference = std::abs(a.Pixels()[i] - b.Pixels()[i]); difference > worst) {
            worst = difference;
            at = i;
        }
    return worst;
}

// Rendering tests: a 64 x 64 default framebuffer, drawn to by default.
class GraphicsTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override {
        context = &SharedGraphicsContext();
        context->SetSize(kSize, kSize);
        device = &context->Device();
        device->SetRenderTarget(nullptr);
        // A fresh framebuffer's depth is undefined; each test starts from a cleared one.
        device->Clear(true, true, engine::Color(0, 0, 0, 0));
    }

    engine::Color PixelAt(int x, int y) { return device->ReadPixels(x, y, 1, 1)->GetPixel(0, 0); }

    static bool Near(engine::Color a, engine::Color b, float tolerance = 1.5f / 255) {
        return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
               std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
    }

    engine::GraphicsContext* context = nullptr;
    engine::GraphicsDevice* device = nullptr;
};

// A 2 x 2 texture of four colours, sampled without filtering: red at the bottom left, green at the
// bottom right, blue at the top left, yellow at the top right.
inline std::shared_ptr<engine::Texture2D> FourColourTexture() {
    auto t = std::make_shared<engine::Texture2D>(2, 2);
    t->SetPixel(0, 0, engine::Color(1, 0, 0));
    t->SetPixel(1, 0, engine::Color(0, 1, 0));
    t->SetPixel(0, 1, engine::Color(0, 0, 1));
    t->SetPixel(1, 1, engine::Color(1, 1, 0));
    t->SetFilterMode(engine::FilterMode::Point);
    return t;
}

} // namespace engine_test

// Prints colours in failure messages.
namespace engine {
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
} // namespace engine
