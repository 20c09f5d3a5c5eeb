/*
 * Holds an exclusive flock through one open descriptor. m_Fd is -1 while nothing is held;
 * otherwise the object owns the descriptor, and a move hands it over and leaves -1 behind, so that
 * it is closed once.
 */
#include "engine/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace engine {

FileLock::~FileLock() {
    Unlock();
}

FileLock::FileLock(FileLock&& other) noexcept : m_Fd(std::exchange(other.m_Fd, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        Unlock();
        m_Fd = std::exchange(other.m_Fd, -1);
    }
    return *this;
}

FileLock::Result FileLock::TryLock(const std::filesystem::path& file, std::string* error) {
    // Comes first, so a busy or failed attempt also leaves the object without the lock it had
    // before.
    Unlock();
    // O_NOFOLLOW: a planted link must not make the lock create or hold a file elsewhere.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        if (error)
            *error = std::strerror(errno);
        return Result::Failed;
    }
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Kept before close, which may overwrite errno.
        const int problem = errno;
        ::close(fd);
        if (problem == EWOULDBLOCK)
            return Result::Busy;
        if (error)
            *error = std::strerror(problem);
        return Result::Failed;
    }
    m_Fd = fd;
    return Result::Held;
}

void FileLock::Unlock() {
    if (m_Fd < 0)
        return;
    ::close(m_Fd); // closing the only descriptor releases the lock
    m_Fd = -1;
}

} // namespace engine
