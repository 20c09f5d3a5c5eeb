#include "support/EngineReset.h"
#include "support/TestPhotos.h"

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Color.h"
#include "engine/SceneObject.h"
#include "engine/platform/Display.h"
#include "engine/platform/PhotoPicker.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

using engine::Color;
using engine::GraphicsContext;
using engine::GraphicsMode;

namespace {

constexpr const char* kChildVariable = "FRAGMORA_WINDOW_TEST_CHILD";

// The window test runs in a child process under its own X server: this process already holds the
// shared headless context, and only one context may exist at a time.
std::string RunChildUnderXvfb(const std::string& test, int& status) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // SDL leaves the system D-Bus library's buffers to SDL_Quit, which the input layer owns; a
    // sanitizer build would report them as leaks of the child.
    const std::string command = std::string(kChildVariable) +
                                "=1 ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" xvfb-run "
                                "-a -s '-screen 0 1280x1024x24' '" +
                                self + "' --gtest_filter=WindowContext." + test + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return "popen failed";
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    status = pclose(pipe);
    return output;
}

// Draws a full-target quad showing a red texture and returns the pixel at its centre.
Color DrawRedQuad(engine::GraphicsDevice& device, const engine::Mesh& mesh,
                  const engine::Material& material) {
    device.Clear(true, true, Color::Black());
    device.DrawMesh(mesh, material, engine::Matrix4::Scale({2, 2, 1}), engine::Matrix4::Identity());
    return device.ReadPixels(device.TargetWidth() / 2, device.TargetHeight() / 2, 1, 1)->GetPixel(0, 0);
}

void CheckWindowInThisProcess() {
    // Meshes, textures and shaders outlive a context and are made again in the next one.
    auto mesh = engine::Mesh::CreateQuad();
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    for (int i = 0; i < 4; ++i)
        texture->SetPixel(i % 2, i / 2, Color(1, 0, 0));
    engine::Material material("Unlit/Texture");
    material.SetMainTexture(texture);
    {
        auto headless = GraphicsContext::Create(GraphicsMode::Headless, 32, 32);
        EXPECT_EQ(DrawRedQuad(headless->Device(), *mesh, material), Color(1, 0, 0));
    }
    EXPECT_EQ(GraphicsContext::Current(), nullptr);
    EXPECT_EQ(GraphicsContext::Generation(), 0u);

    auto context = GraphicsContext::Create(GraphicsMode::Window, 320, 240);
    ASSERT_NE(context->NativeWindow(), nullptr);
    // Mesa's EGL keeps the window's buffer across swaps, so frames are drawn on it in place.
    EXPECT_EQ(context->DefaultFramebuffer(), 0u);
    EXPECT_TRUE(context->ScreenPersists());
    EXPECT_EQ(context->DrawableWidth(), 320);
    EXPECT_EQ(context->DrawableHeight(), 240);
    auto& device = context->Device();
    device.SetRenderTarget(nullptr);
    device.Clear(true, true, Color(0, 1, 0, 1));
    const Color pixel = device.ReadPixels(10, 10, 1, 1)->GetPixel(0, 0);
    EXPECT_EQ(pixel.g, 1.0f);
    EXPECT_EQ(pixel.r, 0.0f);
    EXPECT_EQ(DrawRedQuad(device, *mesh, material), Color(1, 0, 0));
    EXPECT_EQ(mesh->UploadCount(), 2);
    context->SwapBuffers();
    // The next frame starts from the last one: a partial frame draws only over what changed.
    EXPECT_EQ(device.ReadPixels(device.TargetWidth() / 2, device.TargetHeight() / 2, 1, 1)->GetPixel(0, 0),
              Color(1, 0, 0));
    EXPECT_TRUE(context->PumpWindowEvents());
    context->SetSize(400, 300);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (context->DrawableWidth() != 400 && std::chrono::steady_clock::now() < deadline) {
        context->PumpWindowEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(context->DrawableWidth(), 400);
    EXPECT_EQ(context->DrawableHeight(), 300);
    EXPECT_EQ(device.ScreenWidth(), 400);
}

// Ticks frames, each presented, until the display's hidden state is the one wanted (or 3 s pass);
// returns the draw calls of one more frame, in which the quad has moved (an unchanged frame needs
// no drawing).
int DrawsOfAFrameOnceHiddenIs(engine::Display& display, bool hidden, engine::Transform& quad) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (display.IsHidden() != hidden && std::chrono::steady_clock::now() < deadline) {
        engine::Application::Tick(0.016f);
        display.Present();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(display.IsHidden(), hidden);
    const int before = display.Context().Device().DrawCallCount();
    quad.SetPosition(quad.Position() + engine::Vector3{0.01f, 0, 0});
    engine::Application::Tick(0.016f);
    display.Present();
    return display.Context().Device().DrawCallCount() - before;
}

// A hidden window draws nothing and presents nothing, while the frames go on; shown again, it draws.
void CheckDisplayRestsWhileHidden() {
    ResetEngineState();
    auto display = engine::Display::Open(GraphicsMode::Window, 64, 64);
    engine::SceneObject* eye = engine::SceneObject::Create("Camera");
    eye->GetTransform().SetPosition({0, 0, -10});
    eye->AddComponent<engine::Camera>()->OrthographicSize = 1;
    engine::SceneObject* quad = engine::SceneObject::Create("Quad");
    quad->AddComponent<engine::MeshFilter>()->SharedMesh = engine::Mesh::CreateQuad();
    quad->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
        std::make_shared<engine::Material>("Unlit/Color"));
    auto* window = static_cast<SDL_Window*>(display->Context().NativeWindow());
    engine::Transform& moving = quad->GetTransform();
    EXPECT_EQ(DrawsOfAFrameOnceHiddenIs(*display, false, moving), 1);
    SDL_HideWindow(window);
    EXPECT_EQ(DrawsOfAFrameOnceHiddenIs(*display, true, moving), 0);
    SDL_ShowWindow(window);
    EXPECT_EQ(DrawsOfAFrameOnceHiddenIs(*display, false, moving), 1);
    ResetEngineState();
}

// A file dropped on the window (SDL's drop event, as a file manager's drag ends) is decoded beside
// the main thread and handed over as a photo.
void CheckADroppedFileBecomesAPhoto() {
    ResetEngineState();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("fragmora-dropped-" + std::to_string(::getpid()) + ".jpg");
    test_photos::Write(file, test_photos::Jpeg(1600, 1200));
    auto display = engine::Display::Open(GraphicsMode::Window, 320, 240);
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    drop.drop.file = SDL_strdup(file.c_str());
    ASSERT_EQ(SDL_PushEvent(&drop), 1) << SDL_GetError();
    std::optional<engine::Photo> photo;
    for (int frame = 0; frame < 3000 && !photo; ++frame) {
        engine::Application::Tick(0.016f);
        photo = engine::PhotoPicker::TakeWaiting();
        if (!photo)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(photo);
    EXPECT_TRUE(*photo) << photo->Error;
    EXPECT_EQ(photo->Name, file.filename().string());
    EXPECT_EQ(photo->SourceWidth, 1600);
    display.reset();
    std::filesystem::remove(file);
    ResetEngineState();
}

// Runs the check in a child process under Xvfb (the parent's side of a window test).
void RunUnderXvfb(const char* test, void (*check)()) {
    if (std::getenv(kChildVariable)) {
        check();
        return;
    }
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    int status = 0;
    const std::string output = RunChildUnderXvfb(test, status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

} // namespace

TEST(WindowContext, OpensDrawsAndFollowsResizesUnderXvfb) {
    RunUnderXvfb("OpensDrawsAndFollowsResizesUnderXvfb", CheckWindowInThisProcess);
}

TEST(WindowContext, DisplayRestsWhileHiddenUnderXvfb) {
    RunUnderXvfb("DisplayRestsWhileHiddenUnderXvfb", CheckDisplayRestsWhileHidden);
}

TEST(WindowContext, AFileDroppedOnTheWindowBecomesAPhotoUnderXvfb) {
    RunUnderXvfb("AFileDroppedOnTheWindowBecomesAPhotoUnderXvfb", CheckADroppedFileBecomesAPhoto);
}
