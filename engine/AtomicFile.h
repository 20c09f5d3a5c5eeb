#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Replaces a file so that a reader (or a crash) sees the old content or the new, never a mix:
// write a temporary file beside it, fsync, rename over the old one, fsync the directory.
//
// The temporary file gets a name of its own, NAME.tmp.XXXXXX, made afresh and exclusively, so that
// nothing planted under such a name is ever written through; the file replaced must be a regular
// file or absent (FileTarget), so that neither a link nor a device is ever replaced.
//
// The steps can also be taken one by one, for a file that others keep appending to: the bulk is
// written and synced without the appenders' lock, then, under it, the lines they appended meanwhile
// are added and the new file is renamed over the old one, so that no line goes to the old file
// after the copy was taken and before the new one is in place.
class AtomicFile {
public:
    // False, with the reason in error, when the file could not be written; the old file stays. The
    // new file gets the permission bits of mode (0600 keeps a secret to its owner).
    static bool Write(const std::filesystem::path& file, std::string_view content,
                      std::string* error = nullptr, unsigned mode = 0644);

    // Removes the file, if it is there, as durably as Write replaces one; false, with the reason in
    // error, when it is there and could not be removed.
    static bool Remove(const std::filesystem::path& file, std::string* error = nullptr);

    // Opens the temporary file; a replacement that is never committed leaves the old file as it is.
    explicit AtomicFile(std::filesystem::path file, unsigned mode = 0644);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Adds content to the new file; synced, it is on the disk when this returns.
    bool Append(std::string_view content, bool sync);
    // Renames the new file over the old one; false, with the reason in error and logged, when any
    // step failed.
    bool Commit(std::string* error = nullptr);
    // Puts the rename itself on the disk (a warning when it cannot).
    void SyncDirectory() const;

    // Removes the temporary files that runs killed mid-write left in dir (only names this class
    // gives, and none that a live writer still holds); the number removed.
    static int RemoveLeftovers(const std::filesystem::path& dir);

    // Runs once a replacement's directory is synced, where the platform must do more to make the
    // file last (a page copies its save folder to the browser's storage); none on the desktop.
    static void SetCommitHook(void (*hook)());
    // Runs that hook for a file changed in place (an append that must last as a replacement does).
    static void Committed();

private:
    static void (*s_CommitHook)();

    bool Fail();
    bool Fail(std::string problem);
    void OpenTemp(unsigned mode);

    std::filesystem::path m_File;
    std::filesystem::path m_Temp;
    int m_Fd = -1;
    // A second descriptor of the temporary file, whose lock tells a cleaner the file is in use
    // until it has been renamed or removed.
    int m_Guard = -1;
    bool m_Failed = false;
    bool m_Committed = false;
    std::string m_Problem;
};

} // namespace engine
