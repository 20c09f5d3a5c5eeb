#include "engine/BoundedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine {

namespace {

void SetError(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
}

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "is a directory, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device, not a regular file";
    if (S_ISFIFO(mode))
        return "is a pipe, not a regular file";
    return "is not a regular file";
}

std::string TooLarge(std::uint64_t size, std::uint64_t limit) {
    return "is larger than the " + std::to_string(limit) + " bytes allowed for it (" + std::to_string(size) +
           " bytes)";
}

// Closes a descriptor on every way out.
struct Descriptor {
    int Fd;
    ~Descriptor() {
        if (Fd >= 0)
            close(Fd);
    }
    int Release() { return std::exchange(Fd, -1); }
};

} // namespace

int BoundedFile::Open(const std::filesystem::path& file, std::uint64_t limit, std::string* error) {
    // Non-blocking, so that opening a FIFO does not wait for a writer; the type is checked on the
    // open descriptor, so a file swapped after a check cannot slip through.
    Descriptor fd{open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (fd.Fd < 0) {
        SetError(error, std::strerror(errno));
        return -1;
    }
    struct stat info {};
    if (fstat(fd.Fd, &info) != 0) {
        SetError(error, std::strerror(errno));
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        SetError(error, KindOf(info.st_mode));
        return -1;
    }
    if (static_cast<std::uint64_t>(info.st_size) > limit) {
        SetError(error, TooLarge(static_cast<std::uint64_t>(info.st_size), limit));
        return -1;
    }
    int flags = fcntl(fd.Fd, F_GETFL);
    if (flags < 0 || fcntl(fd.Fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        SetError(error, std::strerror(errno));
        return -1;
    }
    return fd.Release();
}

namespace {

// Reads up to size bytes into out; the count read, or -1 with errno set.
ssize_t ReadFully(int fd, std::uint8_t* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t got = read(fd, out + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

} // namespace

// One read for the whole file, whose size the check has taken; a file that grew meanwhile is read on
// up to the limit.
std::optional<std::vector<std::uint8_t>> BoundedFile::ReadBytes(const std::filesystem::path& file,
                                                                std::uint64_t limit, std::string* error) {
    Descriptor fd{Open(file, limit, error)};
    if (fd.Fd < 0)
        return std::nullopt;
    struct stat info {};
    fstat(fd.Fd, &info);
    std::vector<std::uint8_t> bytes(static_cast<size_t>(info.st_size));
    ssize_t got = ReadFully(fd.Fd, bytes.data(), bytes.size());
    if (got < 0) {
        SetError(error, std::strerror(errno));
        return std::nullopt;
    }
    bytes.resize(static_cast<size_t>(got));
    // Grown since the check: read on in steps, never past the limit.
    std::uint8_t more[65536];
    for (;;) {
        ssize_t extra = ReadFully(fd.Fd, more, sizeof more);
        if (extra < 0) {
            SetError(error, std::strerror(errno));
            return std::nullopt;
        }
        if (extra == 0)
            return bytes;
        if (bytes.size() + static_cast<size_t>(extra) > limit) {
            SetError(error, TooLarge(bytes.size() + static_cast<size_t>(extra), limit));
            return std::nullopt;
        }
        bytes.insert(bytes.end(), more, more + extra);
    }
}

std::optional<std::string> BoundedFile::ReadText(const std::filesystem::path& file, std::uint64_t limit,
                                                 std::string* error) {
    auto bytes = ReadBytes(file, limit, error);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

} // namespace engine
