#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// The readers of settings files take a path: each input is written to one scratch file of this
// process, which the next input overwrites.
inline std::filesystem::path WriteFuzzFile(const uint8_t* data, size_t size, const std::string& name) {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fragmora-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::path file = dir / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}
