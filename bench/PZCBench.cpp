// The container against openssl enc with the same cipher (AES-256-CBC) on the same 64 MiB, side by
// side: our write is Serialize plus writing the file, our read is reading the file plus Deserialize;
// openssl reads its input file and writes its output file.
#include "engine/crypto/AesCipher.h"
#include "tools/PZCFile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kEntrySize = 64u << 20;

struct Fixture {
    fs::path Dir;
    engine::AesCipher Cipher;
    PZCFile Container;
    std::vector<std::uint8_t> Entry;

    Fixture() : Dir(fs::temp_directory_path() / ("fragmora-pzc-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(Dir);
        Entry.resize(kEntrySize);
        std::uint32_t seed = 7;
        for (auto& byte : Entry) {
            seed = seed * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(seed >> 24);
        }
        Container.FileStorage.Set("picture.bin", Entry);
        Write(Dir / "entry.bin", Entry);
        Write(Dir / "container.pzc", Container.Serialize(Cipher));
        const std::vector<std::uint8_t> container = Read(Dir / "container.pzc");
        Write(Dir / "body.enc", std::vector<std::uint8_t>(container.begin() + 24, container.end()));
    }
    ~Fixture() {
        std::error_code ignored;
        fs::remove_all(Dir, ignored);
    }

    static void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + path.string());
    }
    static std::vector<std::uint8_t> Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    }
    std::string Openssl(bool decrypt, const fs::path& in, const fs::path& out) const {
        static const char* digits = "0123456789abcdef";
        auto hex = [](const std::vector<std::uint8_t>& bytes) {
            std::string text;
            for (std::uint8_t b : bytes)
                text += {digits[b >> 4], digits[b & 15]};
            return text;
        };
        return std::string("openssl enc ") + (decrypt ? "-d " : "") + "-aes-256-cbc -K " + hex(Cipher.Key()) +
               " -iv " + hex(Cipher.IV()) + " -in '" + in.string() + "' -out '" + out.string() + "'";
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void RunCommand(benchmark::State& state, const std::string& command) {
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("openssl enc failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntrySize));
}

void BM_PZCWrite64MiB(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state)
        Fixture::Write(f.Dir / "written.pzc", f.Container.Serialize(f.Cipher));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntrySize));
}
BENCHMARK(BM_PZCWrite64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpensslEnc64MiB(benchmark::State& state) {
    Fixture& f = Shared();
    RunCommand(state, f.Openssl(false, f.Dir / "entry.bin", f.Dir / "openssl.enc"));
}
BENCHMARK(BM_OpensslEnc64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PZCRead64MiB(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        PZCFile read;
        engine::AesCipher cipher = f.Cipher;
        if (!read.Deserialize(Fixture::Read(f.Dir / "container.pzc"), cipher))
            state.SkipWithError("the container did not read");
        benchmark::DoNotOptimize(read.FileStorage.Find("picture.bin"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntrySize));
}
BENCHMARK(BM_PZCRead64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpensslDecrypt64MiB(benchmark::State& state) {
    Fixture& f = Shared();
    RunCommand(state, f.Openssl(true, f.Dir / "body.enc", f.Dir / "openssl.bin"));
}
BENCHMARK(BM_OpensslDecrypt64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
