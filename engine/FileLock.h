#pragma once

#include <filesystem>
#include <string>

namespace engine {

// An advisory lock on a lock file (flock), held until Unlock or destruction, so that two programs
// sharing one folder can tell that the other is there. The kernel lets go of it when the program
// ends, also by kill -9; a program it starts (exec) does not hold it.
class FileLock {
public:
    enum class Result {
        Held,   // this lock now holds the file
        Busy,   // another holder has it
        Failed, // the file could not be opened or locked; error says why
    };

    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock without waiting, creating the file if need be.
    Result TryLock(const std::filesystem::path& file, std::string* error = nullptr);
    bool IsHeld() const { return m_Fd >= 0; }
    void Unlock();

private:
    int m_Fd = -1;
};

} // namespace engine
