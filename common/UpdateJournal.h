#pragma once
// Crash-safe updates of a file in place: a crash (a kill, a power cut) at any moment leaves
// every byte range the update touched wholly as it was before or wholly as written, never
// half of each, without rewriting the whole file.
//
// How: before the file is touched, the old contents of every range are written to a small
// journal beside it ("<file>.journal": the file's identity, its old size, each range's offset
// and old bytes, a checksum) and flushed to disk. Then the ranges are written and flushed and
// the journal is removed. Whoever next opens the file and finds a journal holds an update that
// was cut off: it writes the old bytes back (and the old size) and removes the journal. A
// journal cut short fails its checksum; the file was not yet touched then, and the journal is
// removed. Writers and recovery hold an exclusive flock on the file, so a journal of a writer
// still at work is never rolled back.
//
// How to use it for a record file (any layout: records with or without a header):
//   - Change bytes where they stand through WriteInPlace (one range) or WritePatchesInPlace
//     (several ranges that belong together, say a record and a count in the header: all of
//     them or none). RecordFile::write already goes through it.
//   - Before reading a file that is updated this way, call RecoverInterruptedUpdate(path)
//     (RecordFile::read and readAll do). It costs one stat when there is no journal.
//   - Appending whole records needs no journal when readers ignore a partial last record
//     (RecordFile does); replacing a whole file goes through RecordFileRewriter or
//     AtomicFileWriter, which remove a journal of the replaced file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct FilePatch
{
    int64_t offset = 0;
    std::string_view bytes; // written at offset; may reach past the end (the file grows)
};

// The journal's path for a file.
std::string UpdateJournalPath(const std::string& path);

// Writes bytes at offset of an existing regular file, crash-safe as described above. False
// when the file is missing or not writable, an offset is negative or lies past the end, or
// an I/O error occurs (the file is then left as it was).
bool WriteInPlace(const std::string& path, int64_t offset, const void* bytes, std::size_t size);
bool WritePatchesInPlace(const std::string& path, std::span<const FilePatch> patches);

enum class RecoveryResult
{
    Clean,      // no journal
    RolledBack, // an update cut off by a crash was undone
    Discarded,  // a journal cut short, or one of an earlier version of the file, was removed
    Failed,     // a journal is there but could not be applied (the file is read-only, say)
};

// Undoes an update cut off by a crash, if a journal says there is one.
RecoveryResult RecoverInterruptedUpdate(const std::string& path);

// Test hook: from now on, WritePatchesInPlace ends the process with CrashExitCode (as a kill
// would) once the journal is on disk and the first `bytes` new bytes reached the file.
// Negative: off (the default).
inline constexpr int CrashExitCode = 86;
void SetUpdateCrashPointForTest(long long bytes);
