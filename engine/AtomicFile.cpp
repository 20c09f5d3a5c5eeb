#include "engine/AtomicFile.h"

#include "engine/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

bool WriteAll(int fd, std::string_view content) {
    const char* data = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// After a rename the directory entry itself must reach the disk too.
bool SyncDirectory(const std::filesystem::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool AtomicFile::Write(const std::filesystem::path& file, std::string_view content, std::string* error,
                       unsigned mode) {
    std::filesystem::path temp = file;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    std::string problem;
    // A leftover temporary file keeps its old bits through open, so they are set again.
    bool written = fd >= 0 && ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
    if (!written)
        problem = std::strerror(errno);
    if (written && !(WriteAll(fd, content) && ::fsync(fd) == 0)) {
        written = false;
        problem = std::strerror(errno);
    }
    if (fd >= 0 && ::close(fd) != 0 && written) {
        written = false;
        problem = std::strerror(errno);
    }
    if (written && std::rename(temp.c_str(), file.c_str()) != 0) {
        written = false;
        problem = std::strerror(errno);
    }
    if (!written) {
        ::unlink(temp.c_str());
        Log::Error("Cannot write " + file.string() + ": " + problem);
        if (error)
            *error = problem;
        return false;
    }
    if (!SyncDirectory(file.parent_path().empty() ? "." : file.parent_path()))
        Log::Warning("Wrote " + file.string() + ", but its directory could not be synced");
    return true;
}

} // namespace engine
