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

} // namespace

bool AtomicFile::Write(const std::filesystem::path& file, std::string_view content, std::string* error,
                       unsigned mode) {
    AtomicFile replacement(file, mode);
    replacement.Append(content, true);
    if (!replacement.Commit(error))
        return false;
    replacement.SyncDirectory();
    return true;
}

AtomicFile::AtomicFile(std::filesystem::path file, unsigned mode) : m_File(std::move(file)) {
    m_Temp = m_File;
    m_Temp += ".tmp";
    m_Fd = ::open(m_Temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    // A leftover temporary file keeps its old bits through open, so they are set again.
    if (m_Fd < 0 || ::fchmod(m_Fd, static_cast<mode_t>(mode)) != 0)
        Fail();
}

AtomicFile::~AtomicFile() {
    if (m_Fd >= 0)
        ::close(m_Fd);
    if (!m_Committed)
        ::unlink(m_Temp.c_str());
}

bool AtomicFile::Fail() {
    if (!m_Failed)
        m_Problem = std::strerror(errno);
    m_Failed = true;
    return false;
}

bool AtomicFile::Append(std::string_view content, bool sync) {
    if (m_Failed || m_Fd < 0)
        return false;
    if (!WriteAll(m_Fd, content) || (sync && ::fsync(m_Fd) != 0))
        return Fail();
    return true;
}

bool AtomicFile::Commit(std::string* error) {
    if (!m_Failed && m_Fd >= 0) {
        const int fd = m_Fd;
        m_Fd = -1;
        if (::close(fd) != 0 || std::rename(m_Temp.c_str(), m_File.c_str()) != 0)
            Fail();
    }
    if (m_Failed) {
        ::unlink(m_Temp.c_str());
        Log::Error("Cannot write " + m_File.string() + ": " + m_Problem);
        if (error)
            *error = m_Problem;
        return false;
    }
    m_Committed = true;
    return true;
}

// After a rename the directory entry itself must reach the disk too.
void AtomicFile::SyncDirectory() const {
    const std::filesystem::path dir = m_File.parent_path().empty() ? "." : m_File.parent_path();
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        Log::Warning("Wrote " + m_File.string() + ", but its directory could not be synced");
    if (s_CommitHook)
        s_CommitHook();
}

void (*AtomicFile::s_CommitHook)() = nullptr;

void AtomicFile::SetCommitHook(void (*hook)()) {
    s_CommitHook = hook;
}

} // namespace engine
