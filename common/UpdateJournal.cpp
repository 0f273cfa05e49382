/*
 * Carries out crash-safe in-place updates with an undo journal. WritePatchesInPlace locks the
 * file, rolls back any earlier cut-off update, reads the old bytes of every range, writes and
 * syncs the journal, then writes and syncs the new bytes and removes the journal.
 * RecoverInterruptedUpdate checks for a journal with one lstat; if one is there, it locks the file
 * and lets RecoverLocked decode it, check that it names this same file, write the old bytes back
 * and remove it. Encode and Decode fix the journal's byte layout; the test crash counter is the
 * only shared state.
 */
#include "common/UpdateJournal.h"

#include "common/FileIo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr char Magic[8] = {'K', 'V', 'J', 'R', 'N', 'L', '0', '1'};
// A journal larger than this is not one of ours.
constexpr std::size_t MaxJournalSize = 64u << 20;

// Negative means off; being atomic, it can be set while another thread writes without a data race.
std::atomic<long long> g_crashAfter{-1};

// Xor then multiply over each byte; a journal cut short or altered does not match its stored sum
// except by chance.
uint64_t Fnv1a(const uint8_t* data, std::size_t size)
{
    uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

void Put64(std::vector<uint8_t>& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Reads little-endian numbers from a journal, failing past its end.
struct Reader
{
    const uint8_t* p;
    std::size_t left;

    bool get64(uint64_t& v)
    {
        // Fails without moving when fewer than 8 bytes are left.
        if (left < 8)
            return false;
        v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<uint64_t>(p[i]) << (8 * i);
        p += 8;
        left -= 8;
        return true;
    }
};

void SyncDirectoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    // "a/b.journal" gives "a", "/x" gives "/", "x" gives "."; syncing the directory makes the
    // journal's creation or removal itself durable, and an open failure is ignored.
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

bool LockExclusive(int fd)
{
    // Retried when a signal interrupts the wait; blocks while another process holds the lock.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

struct OldRange
{
    int64_t offset;
    std::vector<uint8_t> bytes; // the part of the range that lay inside the old file
};

struct Journal
{
    // Identity of the file the journal belongs to, so a journal left beside a file since replaced
    // by rename is discarded, not applied.
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t sizeBefore = 0;
    std::vector<OldRange> ranges;
};

std::vector<uint8_t> Encode(const Journal& j)
{
    // Layout: magic, device, inode, old size, range count, then per range offset, length and
    // bytes, then a hash of everything before it. One 100-byte range gives 8 + 32 + 16 + 100 + 8 =
    // 164 bytes.
    std::vector<uint8_t> out(Magic, Magic + sizeof Magic);
    Put64(out, j.device);
    Put64(out, j.inode);
    Put64(out, static_cast<uint64_t>(j.sizeBefore));
    Put64(out, j.ranges.size());
    for (const auto& r : j.ranges) {
        Put64(out, static_cast<uint64_t>(r.offset));
        Put64(out, r.bytes.size());
        out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    }
    Put64(out, Fnv1a(out.data(), out.size()));
    return out;
}

// False when the bytes are not a whole journal (cut short by a crash, or not ours).
bool Decode(const std::vector<uint8_t>& in, Journal& j)
{
    // 48 bytes at least: magic, the four header numbers and the checksum.
    if (in.size() < sizeof Magic + 8 * 5 || std::memcmp(in.data(), Magic, sizeof Magic) != 0)
        return false;
    const std::size_t body = in.size() - 8;
    Reader sum{in.data() + body, 8};
    uint64_t stored = 0;
    if (!sum.get64(stored) || stored != Fnv1a(in.data(), body))
        return false;
    Reader r{in.data() + sizeof Magic, body - sizeof Magic};
    uint64_t size = 0, count = 0;
    if (!r.get64(j.device) || !r.get64(j.inode) || !r.get64(size) || !r.get64(count))
        return false;
    j.sizeBefore = static_cast<int64_t>(size);
    if (j.sizeBefore < 0)
        return false;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t offset = 0, length = 0;
        // A length longer than what is left, or an offset negative as signed, marks a damaged
        // journal.
        if (!r.get64(offset) || !r.get64(length) || length > r.left || static_cast<int64_t>(offset) < 0)
            return false;
        j.ranges.push_back(OldRange{static_cast<int64_t>(offset), std::vector<uint8_t>(r.p, r.p + length)});
        r.p += length;
        r.left -= length;
    }
    // Trailing bytes after the last range also fail.
    return r.left == 0;
}

bool ReadJournal(const std::string& journalPath, std::vector<uint8_t>& bytes, bool& exists)
{
    exists = false;
    // A symbolic link at the journal path is not followed, so it fails to open.
    UniqueFd fd(::open(journalPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    // Only a missing journal counts as success; any other open failure returns false with exists
    // still false.
    if (!fd.ok())
        return errno == ENOENT;
    exists = true;
    struct stat st{};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > MaxJournalSize)
        return false;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    return bytes.empty() || ReadFullAt(fd.get(), bytes.data(), bytes.size(), 0);
}

// Writes the old bytes back and restores the old size; the file descriptor is locked.
bool Apply(int fd, const Journal& j)
{
    for (const auto& r : j.ranges) {
        if (!r.bytes.empty() && !WriteFullAt(fd, r.bytes.data(), r.bytes.size(), r.offset))
            return false;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        return false;
    // Patches never shrink a file, so a larger size came from the cut-off update; truncating also
    // removes new bytes written past the old end.
    if (st.st_size > j.sizeBefore && ::ftruncate(fd, static_cast<off_t>(j.sizeBefore)) != 0)
        return false;
    // Synced before the caller removes the journal, so the restored bytes are on disk first.
    return ::fdatasync(fd) == 0;
}

// Recovery with the file open and locked.
RecoveryResult RecoverLocked(int fd, const std::string& path)
{
    const std::string journalPath = UpdateJournalPath(path);
    std::vector<uint8_t> bytes;
    bool exists = false;
    if (!ReadJournal(journalPath, bytes, exists))
        return exists ? RecoveryResult::Failed : RecoveryResult::Clean;
    if (!exists)
        return RecoveryResult::Clean;
    Journal j;
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        return RecoveryResult::Failed;
    if (!Decode(bytes, j) || j.device != static_cast<uint64_t>(st.st_dev) ||
        j.inode != static_cast<uint64_t>(st.st_ino)) {
        // Cut short before the file was touched, or left over from a file since replaced.
        return ::unlink(journalPath.c_str()) == 0 || errno == ENOENT ? RecoveryResult::Discarded
                                                                     : RecoveryResult::Failed;
    }
    if (!Apply(fd, j))
        return RecoveryResult::Failed;
    if (::unlink(journalPath.c_str()) != 0 && errno != ENOENT)
        return RecoveryResult::Failed;
    // Makes the journal's removal durable.
    SyncDirectoryOf(journalPath);
    return RecoveryResult::RolledBack;
}

bool WriteJournal(const std::string& journalPath, const std::vector<uint8_t>& bytes)
{
    ::unlink(journalPath.c_str()); // a leftover that failed its checksum, or not a file
    // After the unlink, O_EXCL either creates a fresh file or fails; only the owner may read or
    // write it.
    UniqueFd fd(::open(journalPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.ok())
        return false;
    // Contents are synced before the directory, so the journal is whole on disk before the file is
    // touched; on failure the partial journal is removed while the file is still untouched.
    if (!WriteFullAt(fd.get(), bytes.data(), bytes.size(), 0) || ::fdatasync(fd.get()) != 0 || !fd.close()) {
        ::unlink(journalPath.c_str());
        return false;
    }
    SyncDirectoryOf(journalPath);
    return true;
}

} // namespace

std::string UpdateJournalPath(const std::string& path)
{
    return path + ".journal";
}

bool WriteInPlace(const std::string& path, int64_t offset, const void* bytes, std::size_t size)
{
    const FilePatch patch{offset, std::string_view(static_cast<const char*>(bytes), size)};
    return WritePatchesInPlace(path, std::span<const FilePatch>(&patch, 1));
}

bool WritePatchesInPlace(const std::string& path, std::span<const FilePatch> patches)
{
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    // The lock, held until fd closes, makes other writers and recoverers wait for this whole
    // update.
    if (!fd.ok() || !LockExclusive(fd.get()))
        return false;
    struct stat st{};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // An earlier journal must be undone first: WriteJournal unlinks whatever journal is there, so
    // its old bytes would otherwise be lost.
    const RecoveryResult before = RecoverLocked(fd.get(), path);
    if (before == RecoveryResult::Failed)
        return false;
    // A rollback may have changed the size, so the file is examined again.
    if (before != RecoveryResult::Clean && ::fstat(fd.get(), &st) != 0)
        return false;

    Journal j;
    j.device = static_cast<uint64_t>(st.st_dev);
    j.inode = static_cast<uint64_t>(st.st_ino);
    j.sizeBefore = static_cast<int64_t>(st.st_size);
    for (const auto& p : patches) {
        // An offset equal to the old size is allowed and only grows the file; past it, the call
        // fails before any journal is written.
        if (p.offset < 0 || p.offset > j.sizeBefore)
            return false;
        // sizeBefore 250, offset 200, 100 new bytes: 50 old bytes are kept, and the rest is undone
        // by truncating to 250.
        const auto inside = static_cast<std::size_t>(
            std::min<int64_t>(static_cast<int64_t>(p.bytes.size()), j.sizeBefore - p.offset));
        OldRange old{p.offset, std::vector<uint8_t>(inside)};
        // All old bytes are read before any new byte is written, so overlapping patches each keep
        // the original contents.
        if (inside > 0 && !ReadFullAt(fd.get(), old.bytes.data(), inside, p.offset))
            return false;
        j.ranges.push_back(std::move(old));
    }
    const std::string journalPath = UpdateJournalPath(path);
    if (!WriteJournal(journalPath, Encode(j)))
        return false;

    if (g_crashAfter >= 0) {
        // Test hook: the process dies after this many new bytes reached the file.
        auto left = static_cast<std::size_t>(g_crashAfter);
        // Crash point 10 with patches of 6 and 8 bytes writes all 6, then 4 of the 8, then exits.
        for (const auto& p : patches) {
            const std::size_t n = std::min(left, p.bytes.size());
            if (n > 0)
                WriteFullAt(fd.get(), p.bytes.data(), n, p.offset);
            left -= n;
        }
        ::_exit(CrashExitCode);
    }
    bool ok = true;
    for (const auto& p : patches)
        ok = ok && WriteFullAt(fd.get(), p.bytes.data(), p.bytes.size(), p.offset);
    // The new bytes reach the disk before the journal is removed, so a crash before that point
    // still finds the undo record.
    ok = ok && ::fdatasync(fd.get()) == 0;
    if (!ok) {
        // Put the old bytes back now; when even that fails the journal stays for the next opener.
        if (Apply(fd.get(), j))
            ::unlink(journalPath.c_str());
        return false;
    }
    ::unlink(journalPath.c_str());
    // Closing also releases the flock.
    return fd.close();
}

RecoveryResult RecoverInterruptedUpdate(const std::string& path)
{
    struct stat js{};
    // One lstat when there is no journal; a symbolic link at that path still counts as present.
    if (::lstat(UpdateJournalPath(path).c_str(), &js) != 0)
        return RecoveryResult::Clean;
    // Opened read-write even for readers because a rollback writes; when it cannot be opened so,
    // the result is Failed unless the file is gone.
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd.ok()) {
        if (errno == ENOENT) {
            // The file itself is gone: its journal has nothing left to undo.
            return ::unlink(UpdateJournalPath(path).c_str()) == 0 ? RecoveryResult::Discarded
                                                                  : RecoveryResult::Failed;
        }
        return RecoveryResult::Failed;
    }
    // Waiting here keeps a writer's journal from being taken for a cut-off one while that writer
    // is still at work.
    if (!LockExclusive(fd.get()))
        return RecoveryResult::Failed;
    return RecoverLocked(fd.get(), path);
}

void SetUpdateCrashPointForTest(long long bytes)
{
    g_crashAfter = bytes;
}
