// Makes camera-sized test photos and decodes one the way the game does, reporting the process's
// peak resident memory, so that each decode is measured in a process of its own.
//   photo_probe make FILE WIDTH HEIGHT   a JPEG (4:2:0, quality 92) with a photo's detail and size
//   photo_probe decode FILE              decode through PhotoDecoder; prints size, time and memory
#include "engine/render/PhotoDecoder.h"

#include <turbojpeg.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

long StatusKib(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::strtol(line.c_str() + std::strlen(key), nullptr, 10);
    return -1;
}

// Smooth colours with a fine grain, which compresses about as a camera's photo does
// (0.3 to 0.6 bytes a pixel at this quality).
int Make(const char* file, int width, int height) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    unsigned seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int grain = static_cast<int>((seed >> 16) & 15) - 8;
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = static_cast<unsigned char>(std::clamp(x * 255 / width + grain, 0, 255));
            p[1] = static_cast<unsigned char>(std::clamp(128 + grain * 2, 0, 255));
            p[2] = static_cast<unsigned char>(std::clamp(y * 255 / height + grain, 0, 255));
        }
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (tjCompress2(tj, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_420, 92, 0) != 0) {
        std::fprintf(stderr, "photo_probe: %s\n", tjGetErrorStr2(tj));
        return 1;
    }
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(out), static_cast<long>(size));
    tjFree(out);
    tjDestroy(tj);
    std::printf("made %s: %d x %d, %lu bytes\n", file, width, height, size);
    return 0;
}

int Decode(const char* file) {
    const long base = StatusKib("VmHWM:");
    const auto start = std::chrono::steady_clock::now();
    engine::Photo photo = engine::PhotoDecoder::ReadFile(file);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!photo) {
        std::fprintf(stderr, "photo_probe: %s\n", photo.Error.c_str());
        return 1;
    }
    std::printf("source %dx%d decoded %dx%d decode_ms %.1f peak_kib %ld base_kib %ld\n", photo.SourceWidth,
                photo.SourceHeight, photo.Picture->Width(), photo.Picture->Height(), ms, StatusKib("VmHWM:"),
                base);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "make") == 0)
        return Make(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc == 3 && std::strcmp(argv[1], "decode") == 0)
        return Decode(argv[2]);
    std::fprintf(stderr, "usage: photo_probe make FILE WIDTH HEIGHT | photo_probe decode FILE\n");
    return 2;
}
