#pragma once
// A new version of a file, written beside it and put in its place with one rename: a crash at
// any moment leaves the old file or the new one whole, and no temporary file behind.
//
// The temporary file has no name while it is written (O_TMPFILE) where the file system allows
// it; it gets a name only for the instant between its link and the rename. Where the file
// system cannot make unnamed files, it is written under its temporary name. The writer holds an
// flock on the file throughout. Files named by TempPathFor (".<name>.tmp-<pid>-<n>") that no
// writer holds (left by a killed process) are removed by the first writer of each process into
// that directory.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

class AtomicFileWriter
{
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Starts a new temporary file for tempPath (its directory holds it; the name is used when
    // an unnamed file cannot be made, and just before the rename). mode as for open(2), under
    // the umask.
    bool open(const std::string& tempPath, mode_t mode = 0666);
    int fd() const { return m_fd; }
    bool unnamed() const { return m_unnamed; }
    bool writeAll(std::string_view bytes);
    bool writeAt(const void* bytes, std::size_t size, int64_t offset);
    // Flushes the file and renames it over target (a journal of target's old version is
    // removed); the directory is flushed too.
    bool commit(const std::string& target);
    // Flushes the file and gives it the name target only when no file has that name yet
    // (false, and the target untouched, when one has: a file that appeared meanwhile stays).
    // With an unnamed file the new file never has another name.
    bool commitIfAbsent(const std::string& target);
    // Drops the temporary file; the target stays as it was.
    void abandon();

private:
    int m_fd = -1;
    bool m_unnamed = false;
    std::string m_temp;
};

// ".<name>.tmp-<pid>-<n>" beside target, unique within this process.
std::string TempPathFor(const std::string& target);

// Removes in dir the temporary files named by TempPathFor of other processes that no writer
// holds locked; returns how many were removed. AtomicFileWriter::open calls it once per directory.
int RemoveStaleTempFiles(const std::string& dir);

// Test hook: when true, AtomicFileWriter behaves as on a file system without unnamed files.
void SetUnnamedTempFilesDisabled(bool disabled);
