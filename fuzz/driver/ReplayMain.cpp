// Replays every file of the corpus folders given on the command line through the fuzz target, so the
// normal (and sanitizer) test runs exercise each target on its seeds and past crashes. Of libFuzzer's
// flags it honours -malloc_limit_mb=N in sanitizer builds (a larger single allocation aborts) and
// ignores the others, so that a target's options file serves both.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Present only when a sanitizer runtime is linked in.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*))
    __attribute__((weak));

namespace {

size_t s_MallocLimit = 0;

void CheckAllocation(const volatile void*, size_t size) {
    if (s_MallocLimit != 0 && size > s_MallocLimit) {
        std::fprintf(stderr, "replay: an allocation of %zu bytes exceeds -malloc_limit_mb\n", size);
        std::abort();
    }
}

void ApplyFlag(std::string_view flag) {
    constexpr std::string_view kMallocLimit = "-malloc_limit_mb=";
    if (flag.starts_with(kMallocLimit) && __sanitizer_install_malloc_and_free_hooks) {
        s_MallocLimit = std::strtoull(flag.substr(kMallocLimit.size()).data(), nullptr, 10) << 20;
        __sanitizer_install_malloc_and_free_hooks(CheckAllocation, nullptr);
    }
}

} // namespace

int main(int argc, char** argv) {
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') {
            ApplyFlag(argv[i]);
            continue;
        }
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i], ec)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    std::printf("replayed %d inputs\n", replayed);
    return 0;
}
