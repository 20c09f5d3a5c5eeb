/*
 * Replaces, removes and sweeps files with POSIX calls, a sibling temporary file and an advisory
 * lock. The constructor opens and locks the temporary file, appends fill it, and the commit closes
 * it and renames it over the target; syncing the directory is a separate step after that. The
 * first failure sticks: later steps do nothing and the commit reports that first reason. A
 * duplicate descriptor keeps the lock beyond the close, which is how the sweep tells a live
 * writer's file from an abandoned one.
 */
#include "engine/AtomicFile.h"

#include "engine/FileTarget.h"
#include "engine/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine {

namespace {

constexpr std::string_view kTempMark = ".tmp.";
constexpr std::string_view kNameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Shared by RandomSuffix and IsTempName; after a change, leftovers with the old length are no
// longer recognised.
constexpr size_t kSuffixLength = 6;
constexpr int kNameAttempts = 100;

// Not engine::Random: a seeded run must draw the same numbers whatever files it writes.
std::string RandomSuffix() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> letter(0, kNameLetters.size() - 1);
    std::string suffix(kSuffixLength, ' ');
    for (char& c : suffix)
        c = kNameLetters[letter(generator)];
    return suffix;
}

// NAME.tmp.XXXXXX, as OpenTemp names its files.
bool IsTempName(std::string_view name) {
    const size_t tail = kTempMark.size() + kSuffixLength;
    // Something must precede the mark: the tail is 5 + 6 = 11 characters, so "a.tmp.Ab12Cd" (12)
    // can match and ".tmp.Ab12Cd" (11) cannot.
    if (name.size() <= tail || name.substr(name.size() - tail, kTempMark.size()) != kTempMark)
        return false;
    return name.substr(name.size() - kSuffixLength).find_first_not_of(kNameLetters) == std::string_view::npos;
}

// A temporary file that no writer holds any more: a regular file (never a link followed) whose lock
// is free, still under the name it was opened by.
bool IsAbandoned(const std::filesystem::path& file, int fd) {
    struct stat opened {
    }, named{};
    // The lock comes before the name check: a writer may have renamed its file and let go since
    // the open, and then the name is gone or leads to another inode. The lock lasts until the
    // caller closes fd, so it also covers the unlink.
    return ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
           ::lstat(file.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

bool WriteAll(int fd, std::string_view content) {
    const char* data = content.data();
    size_t left = content.size();
    // One write may take only part: if 4 of 10 bytes go out, the next call sends the remaining 6.
    // Empty content succeeds without a call.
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

bool SyncFolderOf(const std::filesystem::path& file) {
    // A bare name such as "save.txt" has an empty parent, which stands for the current directory.
    const std::filesystem::path dir = file.parent_path().empty() ? "." : file.parent_path();
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

} // namespace

bool AtomicFile::Write(const std::filesystem::path& file, std::string_view content, std::string* error,
                       unsigned mode) {
    AtomicFile replacement(file, mode);
    // The result can be ignored here, because a failure stays in m_Failed and Commit returns it.
    replacement.Append(content, true);
    if (!replacement.Commit(error))
        return false;
    replacement.SyncDirectory();
    return true;
}

bool AtomicFile::Remove(const std::filesystem::path& file, std::string* error) {
    if (::unlink(file.c_str()) != 0) {
        // An absent file counts as removed, with no directory sync and no hook call.
        if (errno == ENOENT)
            return true;
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    if (!SyncFolderOf(file))
        Log::Warning("Removed " + file.string() + ", but its directory could not be synced");
    if (s_CommitHook)
        s_CommitHook();
    return true;
}

AtomicFile::AtomicFile(std::filesystem::path file, unsigned mode) : m_File(std::move(file)) {
    if (std::string refusal = FileTarget::Refusal(m_File); !refusal.empty())
        Fail(std::move(refusal));
    else
        OpenTemp(mode);
}

void AtomicFile::OpenTemp(unsigned mode) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::filesystem::path temp = m_File;
        temp += kTempMark;
        temp += RandomSuffix();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            Fail();
            return;
        }
        // A cleaner that locked the new file first is about to remove it: take another name.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            continue;
        }
        m_Temp = std::move(temp);
        m_Fd = fd;
        // Where the platform cannot duplicate it, the lock ends at the close before the rename.
        m_Guard = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        // The file starts as 0600 and gets its final bits here, since a mode passed to open would
        // be narrowed by the umask.
        if (::fchmod(m_Fd, static_cast<mode_t>(mode)) != 0)
            Fail();
        return;
    }
    Fail("no free temporary name beside it");
}

AtomicFile::~AtomicFile() {
    if (m_Fd >= 0)
        ::close(m_Fd);
    if (!m_Committed && !m_Temp.empty())
        ::unlink(m_Temp.c_str());
    // Closed last, so that the lock still stands while the temporary file is unlinked.
    if (m_Guard >= 0)
        ::close(m_Guard);
}

// Takes the reason from errno, so call it before anything else can overwrite that.
bool AtomicFile::Fail() {
    return Fail(std::strerror(errno));
}

bool AtomicFile::Fail(std::string problem) {
    if (!m_Failed)
        m_Problem = std::move(problem);
    m_Failed = true;
    return false;
}

// The fsync covers everything written so far, so in a series of appends only the last needs sync.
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
        // Cleared before the close, so the destructor cannot close the same number again, even
        // when close reports an error.
        m_Fd = -1;
        std::string refusal;
        // A close can still report a failed write; the chain then stops before the rename and the
        // old file stays.
        if (::close(fd) != 0)
            Fail();
        else if (refusal = FileTarget::Refusal(m_File); !refusal.empty())
            Fail(std::move(refusal)); // something else was put in its place meanwhile
        else if (std::rename(m_Temp.c_str(), m_File.c_str()) != 0)
            Fail();
    }
    if (m_Failed) {
        if (!m_Temp.empty())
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
    if (!SyncFolderOf(m_File))
        Log::Warning("Wrote " + m_File.string() + ", but its directory could not be synced");
    if (s_CommitHook)
        s_CommitHook();
}

int AtomicFile::RemoveLeftovers(const std::filesystem::path& dir) {
    // Names are collected before anything is unlinked, so the directory does not change under its
    // own iterator.
    std::vector<std::filesystem::path> candidates;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (IsTempName(it->path().filename().string()))
            candidates.push_back(it->path());
    int removed = 0;
    for (const std::filesystem::path& file : candidates) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (IsAbandoned(file, fd) && ::unlink(file.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    if (removed > 0)
        Log::Info("Removed " + std::to_string(removed) + " temporary file(s) left by an interrupted run in " +
                  dir.string());
    return removed;
}

void (*AtomicFile::s_CommitHook)() = nullptr;

void AtomicFile::SetCommitHook(void (*hook)()) {
    s_CommitHook = hook;
}

void AtomicFile::Committed() {
    if (s_CommitHook)
        s_CommitHook();
}

} // namespace engine
