/*
 * Keeps the program's one OpenAL device and context, either the default output or a silent
 * loopback device mixed by a thread of its own. Open closes what was there, tries the requested
 * kind and falls back to the silent one; EnsureOpen does this only when nothing is open. The
 * shared DeviceState carries a generation number that changes with each opening, by which clips
 * tell whether their buffers still exist. The silent renderer also counts frames and measures the
 * output level.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/Log.h"
#include "engine/audio/AudioError.h"

#include "engine/audio/LoopbackExtension.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace engine {

namespace {

constexpr int kSilentFrequency = 44100;
// Frames mixed per call: small, so that a source call waits little for the mixer's lock.
constexpr int kRenderChunk = 256;
constexpr auto kRenderPeriod = std::chrono::milliseconds(2);
// The output level is the peak of windows this long (10 ms).
constexpr int kPeakWindow = kSilentFrequency / 100;

// The silent device: OpenAL Soft's loopback device, mixed by our thread at the pace of the clock,
// so sources advance and end in real time with no sound card.
class SilentRenderer {
public:
    explicit SilentRenderer(ALCdevice* device) : m_Device(device) {
        m_Render =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"));
        // Started last, because Run calls m_Render straight away.
        m_Thread = std::thread([this] { Run(); });
    }
    // Returns only when the thread has finished, so the caller can close the device afterwards
    // without a mix still running on it.
    ~SilentRenderer() {
        m_Stop = true;
        m_Thread.join();
    }
    std::int64_t Rendered() const { return m_Rendered.load(std::memory_order_relaxed); }
    float Peak() const { return m_Peak.load(std::memory_order_relaxed); }

private:
    void Run() {
        auto start = std::chrono::steady_clock::now();
        std::int64_t rendered = 0;
        while (!m_Stop) {
            auto elapsed = std::chrono::steady_clock::now() - start;
            // The target is worked out from the start time and not from the last round, so late
            // wake-ups and rounding do not add up. After 10 ms it is 10000 * 44100 / 1000000 = 441
            // frames, mixed as 256 and then 185.
            auto due = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() *
                       kSilentFrequency / 1000000;
            while (rendered < due) {
                auto frames = static_cast<ALCsizei>(std::min<std::int64_t>(due - rendered, kRenderChunk));
                m_Render(m_Device, m_Buffer, frames);
                Measure(m_Buffer, frames);
                rendered += frames;
                m_Rendered.store(rendered, std::memory_order_relaxed);
            }
            std::this_thread::sleep_for(kRenderPeriod);
        }
    }

    // Samples are interleaved stereo, hence two per frame. A window closes only at the end of a
    // chunk, so it may run over: 440 frames plus a chunk of 256 close at 696.
    void Measure(const short* buffer, int frames) {
        for (int i = 0; i < frames * 2; ++i)
            m_WindowPeak = std::max(m_WindowPeak, std::abs(static_cast<int>(buffer[i])));
        m_WindowFrames += frames;
        if (m_WindowFrames >= kPeakWindow) {
            // Dividing by 32768 maps the level to 0 to 1: a peak of 16384 gives 0.5. Measuring in
            // int lets the lowest sample, -32768, count as a full 1.0.
            m_Peak.store(static_cast<float>(m_WindowPeak) / 32768.0f, std::memory_order_relaxed);
            m_WindowPeak = 0;
            m_WindowFrames = 0;
        }
    }

    ALCdevice* m_Device;
    LPALCRENDERSAMPLESSOFT m_Render = nullptr;
    short m_Buffer[kRenderChunk * 2] = {};
    int m_WindowPeak = 0;
    int m_WindowFrames = 0;
    std::atomic<float> m_Peak = 0;
    std::atomic<bool> m_Stop = false;
    std::atomic<std::int64_t> m_Rendered = 0;
    std::thread m_Thread;
};

struct DeviceState {
    std::mutex Mutex;
    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
    AudioMode Mode = AudioMode::Silent;
    std::string Name;
    // 0 means closed. NextGeneration is not reset on close, so a reopened device never gets the
    // number of an earlier one.
    std::uint64_t Generation = 0;
    std::uint64_t NextGeneration = 1;
    std::unique_ptr<SilentRenderer> Renderer;

    // The render thread must stop before the program's statics go.
    ~DeviceState() { CloseLocked(); }

    // Expects the caller to hold Mutex, except in the destructor. The renderer goes first because
    // its thread mixes from the device; then the context is made not current, destroyed, and the
    // device closed. Calling it with nothing open does no harm, as each handle is tested.
    void CloseLocked() {
        Renderer.reset();
        if (Context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(Context);
        }
        if (Device)
            alcCloseDevice(Device);
        Device = nullptr;
        Context = nullptr;
        Name.clear();
        Generation = 0;
    }
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

// Fills the state only on success. On failure the device still belongs to the caller, which has to
// close it.
bool MakeContext(DeviceState& state, ALCdevice* device, const ALCint* attributes) {
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context)
            alcDestroyContext(context);
        return false;
    }
    state.Device = device;
    state.Context = context;
    state.Generation = state.NextGeneration++;
    return true;
}

void OpenSilent(DeviceState& state) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        throw AudioError("silent audio device: OpenAL lacks ALC_SOFT_loopback");
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* device = openLoopback ? openLoopback(nullptr) : nullptr;
    if (!device)
        throw AudioError("silent audio device: the loopback device cannot be opened");
    // These must match the renderer: stereo shorts are the layout of its m_Buffer, and the
    // frequency is the one Run uses to pace itself.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 kSilentFrequency,
                                 0};
    if (!MakeContext(state, device, attributes)) {
        alcCloseDevice(device);
        throw AudioError("silent audio device: no context for the loopback device");
    }
    state.Mode = AudioMode::Silent;
    state.Name = "silent";
    // Made after the context, which sets the device's mixing format; the thread begins to render
    // at once.
    state.Renderer = std::make_unique<SilentRenderer>(device);
}

bool OpenDefault(DeviceState& state) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device)
        return false;
    if (!MakeContext(state, device, nullptr)) {
        alcCloseDevice(device);
        return false;
    }
    state.Mode = AudioMode::Default;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    state.Name = name ? name : "default";
    return true;
}

} // namespace

void AudioDevice::Open(AudioMode mode) {
    DeviceState& state = State();
    std::lock_guard lock(state.Mutex);
    state.CloseLocked();
    if (mode == AudioMode::Default) {
        if (OpenDefault(state)) {
            Log::Info("Audio: playing on \"" + state.Name + "\"");
            return;
        }
        // Reached only when the default output failed, so a machine without a sound card still
        // gets a working device. If the silent one fails too, the AudioError goes to the caller.
        Log::Warning("Audio: no output device; sounds play on a silent device");
    }
    OpenSilent(state);
}

bool AudioDevice::EnsureOpen() {
    // Tested first because Open closes any device already there, which would void the buffers of
    // existing clips.
    if (IsOpen())
        return true;
    try {
        Open(AudioMode::Silent);
        return true;
    } catch (const AudioError& error) {
        Log::Error(error.what());
        return false;
    }
}

void AudioDevice::Close() {
    DeviceState& state = State();
    std::lock_guard lock(state.Mutex);
    state.CloseLocked();
}

bool AudioDevice::IsOpen() {
    return State().Generation != 0;
}

// Close leaves the mode as it was, so this tells the kind last opened, not whether a device is
// open.
AudioMode AudioDevice::Mode() {
    return State().Mode;
}

std::string AudioDevice::DeviceName() {
    DeviceState& state = State();
    std::lock_guard lock(state.Mutex);
    return state.Name;
}

std::uint64_t AudioDevice::Generation() {
    return State().Generation;
}

// Counts from the current opening and is 0 on the default output, which has no renderer. The lock
// keeps the renderer from being destroyed during the read.
std::int64_t AudioDevice::RenderedFrames() {
    DeviceState& state = State();
    std::lock_guard lock(state.Mutex);
    return state.Renderer ? state.Renderer->Rendered() : 0;
}

float AudioDevice::OutputPeak() {
    DeviceState& state = State();
    std::lock_guard lock(state.Mutex);
    return state.Renderer ? state.Renderer->Peak() : 0;
}

} // namespace engine
