/*
 * Keeps the process-wide record of which graphics context is current and ties the life of the draw
 * device to it. A backend calls CheckCanCreate, makes its GL context current, then calls Activate
 * and CreateDevice; teardown runs ReleaseDevice and then Deactivate.
 */
#include "engine/render/GraphicsContext.h"

#include "engine/Log.h"
#include "engine/render/GraphicsDevice.h"

#include <GLES3/gl3.h>

#include <stdexcept>

namespace engine {

GraphicsContext* GraphicsContext::s_Current = nullptr;
std::uint64_t GraphicsContext::s_Generation = 0;
// Not reset by Deactivate, so numbers are not reused: the first context gets 1, the generation
// drops to 0 once it is gone, and the next context gets 2.
std::uint64_t GraphicsContext::s_LastGeneration = 0;

GraphicsContext::GraphicsContext(GraphicsMode mode) : m_Mode(mode) {}

GraphicsContext::~GraphicsContext() {
    // The device goes first because ReleaseDevice does nothing once this is no longer current.
    // Where a backend has already done both steps, these calls have no effect.
    ReleaseDevice();
    Deactivate();
}

void GraphicsContext::CheckCanCreate(int width, int height) {
    if (s_Current)
        throw std::runtime_error("GraphicsContext: a context already exists");
    if (width <= 0 || height <= 0)
        throw std::runtime_error("GraphicsContext: size " + std::to_string(width) + " x " +
                                 std::to_string(height) + " is not positive");
}

void GraphicsContext::Activate() {
    s_Current = this;
    s_Generation = ++s_LastGeneration;
}

void GraphicsContext::CreateDevice() {
    m_Device = std::make_unique<GraphicsDevice>(*this);
    Log::Info("Graphics: " + RendererName());
}

void GraphicsContext::ReleaseDevice() {
    if (IsCurrent())
        m_Device.reset();
}

void GraphicsContext::Deactivate() {
    if (!IsCurrent())
        return;
    s_Current = nullptr;
    s_Generation = 0;
}

GraphicsContext* GraphicsContext::Current() {
    return s_Current;
}

std::uint64_t GraphicsContext::Generation() {
    return s_Generation;
}

void GraphicsContext::SetHeadlessDisplaySize(int width, int height) {
    m_FallbackDisplayWidth = width;
    m_FallbackDisplayHeight = height;
}

std::string GraphicsContext::RendererName() const {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
}

} // namespace engine
