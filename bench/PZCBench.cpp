// The container against openssl enc with the same cipher (AES-256-CBC) on the same 64 MiB, side by
// side: our write is Serialize plus writing the file, our read is reading the file plus Deserialize;
// openssl reads its input file and writes its output file. Then the tool itself, fragmora-pzc pack
// and extract as a user runs them, against openssl enc run in turn: wall time and peak memory.
#include "engine/crypto/AesCipher.h"
#include "tools/PZCFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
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

// Compares the container's speed with openssl on one pseudo-random entry, first inside this
// process and then by launching both programs. Shared builds the Fixture on first use, and each
// benchmark fetches it before its loop, so that setup is never timed. The Fixture writes the
// inputs for both sides: the plain entry, the container, the ciphertext cut out of it, and the
// key. The in-process benchmarks report throughput, while ToolAgainstOpenssl collects paired runs
// from RunProgram and reports them as counters.
constexpr std::size_t kEntrySize = 64u << 20;

struct Fixture {
    fs::path Dir;
    engine::AesCipher Cipher;
    PZCFile Container;
    std::vector<std::uint8_t> Entry;

    // The process id in the folder name keeps simultaneous runs from overwriting or deleting each
    // other's files.
    Fixture() : Dir(fs::temp_directory_path() / ("fragmora-pzc-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(Dir);
        Entry.resize(kEntrySize);
        std::uint32_t seed = 7;
        for (auto& byte : Entry) {
            // Unsigned overflow wraps modulo 2^32, which the generator relies on. The top byte is
            // used because the low bits of such a sequence repeat after short periods. Seed 7
            // becomes 1025555898, whose top byte is 61, so the entry starts with 61 on every run.
            seed = seed * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(seed >> 24);
        }
        Container.FileStorage.Set("picture.bin", Entry);
        Write(Dir / "entry.bin", Entry);
        Write(Dir / "container.pzc", Container.Serialize(Cipher));
        const std::vector<std::uint8_t> container = Read(Dir / "container.pzc");
        // Dropping the first 24 and last 32 bytes leaves the ciphertext alone, which openssl can
        // decrypt with the same key and IV. These two sizes must follow any change in the
        // container's layout.
        Write(Dir / "body.enc", std::vector<std::uint8_t>(container.begin() + 24, container.end() - 32));
        Write(Dir / "raw.key", Cipher.Key());
    }
    ~Fixture() {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ignored;
        fs::remove_all(Dir, ignored);
    }

    static void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A failed open is caught here too, because writing to a failed stream leaves it failed.
        if (!out)
            throw std::runtime_error("cannot write " + path.string());
    }
    static std::vector<std::uint8_t> Read(const fs::path& path) {
        // Opening at the end makes tellg return the file size, so the buffer is allocated once
        // before seeking back to read.
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    }
    // Builds one shell line for std::system. Passing -K and -iv in hex means openssl derives no
    // key from a password and writes no salt header, so its output is ciphertext only. The single
    // quotes allow spaces in the paths, but a path must not itself contain a single quote.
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
    // Throughput counts the plain entry size in both directions, so the container's extra bytes do
    // not affect the comparison.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntrySize));
}

void BM_PZCWrite64MiB(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state)
        Fixture::Write(f.Dir / "written.pzc", f.Container.Serialize(f.Cipher));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntrySize));
}
// Wall time is used throughout because openssl works in a child process, whose CPU time this
// process's own clock does not include.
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
        // Each pass gets its own copy, so whatever Deserialize does to the cipher cannot carry
        // over to the next pass or to other benchmarks.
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

// A program run with its output thrown away, through bench/peak_memory (a program started from this
// large process would report this process's peak as its own): wall time and peak resident memory.
struct ProgramRun {
    // A negative time marks a failed run; RunProgram fills in both fields only on success.
    double Ms = -1;
    double PeakMiB = 0;
};

std::string BuildPath(const char* name) {
    // Resolves the running binary and goes up two levels: from /build/bench/x, the name
    // "fragmora-pzc" gives /build/fragmora-pzc. The result does not depend on the working
    // directory, but /proc ties it to Linux.
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / name).string();
}

ProgramRun RunProgram(const std::vector<std::string>& command) {
    std::string line = "'" + BuildPath("bench/peak_memory") + "'";
    for (const std::string& word : command)
        line += " '" + word + "'";
    ProgramRun run;
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe)
        return run;
    double ms = 0;
    long kib = 0;
    // Starting at -1 means that missing or cut-off output cannot pass for success.
    int status = -1;
    const int read = std::fscanf(pipe, "ms=%lf peak_kib=%ld status=%d", &ms, &kib, &status);
    pclose(pipe);
    // A run counts only if all three fields were parsed and the measured program exited with 0.
    if (read == 3 && status == 0) {
        run.Ms = ms;
        run.PeakMiB = static_cast<double>(kib) / 1024;
    }
    return run;
}

// Gives the same arguments as Fixture::Openssl, but as separate words, since RunProgram does the
// quoting.
std::vector<std::string> OpensslCommand(const Fixture& f, bool decrypt, const fs::path& in,
                                        const fs::path& out) {
    static const char* digits = "0123456789abcdef";
    auto hex = [](const std::vector<std::uint8_t>& bytes) {
        std::string text;
        for (std::uint8_t b : bytes)
            text += {digits[b >> 4], digits[b & 15]};
        return text;
    };
    std::vector<std::string> command = {"openssl", "enc"};
    if (decrypt)
        command.push_back("-d");
    for (const std::string& word :
         {std::string("-aes-256-cbc"), std::string("-K"), hex(f.Cipher.Key()), std::string("-iv"),
          hex(f.Cipher.IV()), std::string("-in"), in.string(), std::string("-out"), out.string()})
        command.push_back(word);
    return command;
}

std::string ToolPath() {
    return BuildPath("fragmora-pzc");
}

void Sorted(std::vector<double>& values) {
    std::sort(values.begin(), values.end());
}

// The tool and openssl in turn, so that both see the same load; counters are medians, and the
// ratio's minimum and maximum over the pairs.
void ToolAgainstOpenssl(benchmark::State& state, const std::vector<std::string>& tool,
                        const std::vector<std::string>& openssl) {
    std::vector<double> ours, theirs, ratios, ourPeaks, theirPeaks;
    for (auto _ : state) {
        const ProgramRun floor = RunProgram(openssl);
        const ProgramRun run = RunProgram(tool);
        if (run.Ms < 0 || floor.Ms < 0) {
            state.SkipWithError(run.Ms < 0 ? "fragmora-pzc failed" : "openssl enc failed");
            return;
        }
        // Only the tool's run becomes the benchmark's time, converted to seconds (250 ms is 0.25);
        // openssl's appears in the counters alone.
        state.SetIterationTime(run.Ms / 1000);
        ours.push_back(run.Ms);
        theirs.push_back(floor.Ms);
        // Dividing within a pair keeps load changes between pairs out of the ratio. Above 1, the
        // tool was slower.
        ratios.push_back(run.Ms / floor.Ms);
        ourPeaks.push_back(run.PeakMiB);
        theirPeaks.push_back(floor.PeakMiB);
    }
    for (auto* values : {&ours, &theirs, &ratios, &ourPeaks, &theirPeaks})
        Sorted(*values);
    // Needs sorted, non-empty values. With 7 runs it picks index 3, the fourth smallest.
    const auto median = [](const std::vector<double>& v) { return v[v.size() / 2]; };
    state.counters["pzc_ms"] = median(ours);
    state.counters["openssl_ms"] = median(theirs);
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_max"] = ratios.back();
    // Peak memory is the largest of the runs, not the median.
    state.counters["pzc_peak_mib"] = ourPeaks.back();
    state.counters["openssl_peak_mib"] = theirPeaks.back();
}

void BM_ToolPackVsOpensslEnc64MiB(benchmark::State& state) {
    Fixture& f = Shared();
    ToolAgainstOpenssl(state,
                       {ToolPath(), "pack", "--key", (f.Dir / "raw.key").string(), "-o",
                        (f.Dir / "packed.pzc").string(), "--file",
                        "picture.bin=" + (f.Dir / "entry.bin").string()},
                       OpensslCommand(f, false, f.Dir / "entry.bin", f.Dir / "openssl.enc"));
}
// UseManualTime makes the library take the time set in the loop. The odd, fixed count gives the
// median a true middle run.
BENCHMARK(BM_ToolPackVsOpensslEnc64MiB)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

// The tool reads the whole container, while openssl gets just the ciphertext cut from that same
// file.
void BM_ToolExtractVsOpensslDecrypt64MiB(benchmark::State& state) {
    Fixture& f = Shared();
    ToolAgainstOpenssl(state,
                       {ToolPath(), "extract", "--key", (f.Dir / "raw.key").string(),
                        (f.Dir / "container.pzc").string(), (f.Dir / "extracted").string()},
                       OpensslCommand(f, true, f.Dir / "body.enc", f.Dir / "openssl.bin"));
}
BENCHMARK(BM_ToolExtractVsOpensslDecrypt64MiB)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace
