/*
 * Decides by file type whether a path may be written, and opens it for appending under the same
 * rule. Refusal looks at the path by name; OpenForAppend asks it first and then checks the
 * descriptor it got, since the path can change between the two steps. An empty problem text means
 * that there is none.
 */
#include "engine/FileTarget.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string KindOf(mode_t mode) {
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a plain file";
}

std::string Refused(mode_t mode) {
    return "it is " + KindOf(mode) + ", not a regular file";
}

} // namespace

std::string FileTarget::Refusal(const std::filesystem::path& file) {
    struct stat status {};
    // lstat looks at a link itself, where stat would follow it to its target.
    if (::lstat(file.c_str(), &status) != 0)
        return errno == ENOENT ? std::string() : std::string(std::strerror(errno));
    return S_ISREG(status.st_mode) ? std::string() : Refused(status.st_mode);
}

int FileTarget::OpenForAppend(const std::filesystem::path& file, std::string* error) {
    std::string problem = Refusal(file);
    int fd = -1;
    if (problem.empty()) {
        // O_NONBLOCK: a fifo put in place since the check must not hang the open.
        fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        struct stat status {};
        if (fd < 0)
            problem = errno == ELOOP ? Refused(S_IFLNK) : std::string(std::strerror(errno));
        else if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
            problem = Refused(status.st_mode);
        // The open can succeed on something else, such as a fifo that has a reader, so that
        // descriptor must not reach the caller.
        if (!problem.empty() && fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0 && error)
        *error = problem;
    return fd;
}

} // namespace engine
