#include "common/AtomicFile.h"

#include "common/FileIo.h"
#include "common/UpdateJournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>

namespace {

std::atomic<bool> g_unnamedDisabled{false};

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SyncDirectory(const std::string& dir)
{
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// The writer's process id in a name made by TempPathFor, or 0 when the name is not one.
pid_t TempNamePid(std::string_view name)
{
    if (name.size() < 2 || name.front() != '.')
        return 0;
    const auto mark = name.rfind(".tmp-");
    if (mark == std::string_view::npos || mark < 2)
        return 0;
    const std::string_view tail = name.substr(mark + 5); // <pid>-<n>
    const auto dash = tail.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 >= tail.size() || dash > 9)
        return 0;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (i != dash && (tail[i] < '0' || tail[i] > '9'))
            return 0;
    long pid = 0;
    for (std::size_t i = 0; i < dash; ++i)
        pid = pid * 10 + (tail[i] - '0');
    return static_cast<pid_t>(pid);
}

// Sweeps each directory once per process.
void SweepOnce(const std::string& dir)
{
    static std::mutex mutex;
    static std::set<std::string> swept;
    static pid_t owner = 0;
    {
        std::lock_guard lock(mutex);
        if (owner != ::getpid()) { // a forked child is a process of its own
            owner = ::getpid();
            swept.clear();
        }
        if (!swept.insert(dir).second)
            return;
    }
    RemoveStaleTempFiles(dir);
}

} // namespace

void SetUnnamedTempFilesDisabled(bool disabled)
{
    g_unnamedDisabled = disabled;
}

std::string TempPathFor(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    const std::string dir = DirectoryOf(target);
    return (dir == "/" ? std::string() : dir) + "/." + NameOf(target) + ".tmp-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1));
}

int RemoveStaleTempFiles(const std::string& dir)
{
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr)
        return 0;
    int removed = 0;
    const pid_t self = ::getpid();
    while (const dirent* e = ::readdir(d)) {
        const pid_t pid = TempNamePid(e->d_name);
        if (pid <= 0 || pid == self)
            continue;
        // A writer at work holds a lock on its file (process ids alone are reused).
        const int fd = ::openat(::dirfd(d), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st{};
        const bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                           ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (stale && ::unlinkat(::dirfd(d), e->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(d);
    return removed;
}

AtomicFileWriter::~AtomicFileWriter()
{
    abandon();
}

bool AtomicFileWriter::open(const std::string& tempPath, mode_t mode)
{
    abandon();
    m_temp = tempPath;
    const std::string dir = DirectoryOf(tempPath);
    SweepOnce(dir);
#ifdef O_TMPFILE
    if (!g_unnamedDisabled) {
        m_fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (m_fd >= 0) {
            m_unnamed = true;
            ::flock(m_fd, LOCK_EX); // held through the instant it has a name
            return true;
        }
        // EOPNOTSUPP, EISDIR, EINVAL: no unnamed files here; any other error shows below too.
    }
#endif
    m_unnamed = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_fd = ::open(tempPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
        if (m_fd < 0)
            return false;
        // Locked, so that no other program's sweep takes it for a dead writer's file; one that
        // was swept in the instant before the lock has no link left and is made again.
        struct stat st{};
        if (::flock(m_fd, LOCK_EX) == 0 && ::fstat(m_fd, &st) == 0 && st.st_nlink > 0)
            return true;
        ::close(m_fd);
        m_fd = -1;
    }
    return false;
}

bool AtomicFileWriter::writeAll(std::string_view bytes)
{
    return m_fd >= 0 && WriteAll(m_fd, bytes);
}

bool AtomicFileWriter::writeAt(const void* bytes, std::size_t size, int64_t offset)
{
    return m_fd >= 0 && WriteFullAt(m_fd, bytes, size, offset);
}

bool AtomicFileWriter::commit(const std::string& target)
{
    if (m_fd < 0)
        return false;
    if (::fsync(m_fd) != 0) {
        abandon();
        return false;
    }
    if (m_unnamed) {
        // Named only for the instant before the rename.
        const std::string proc = "/proc/self/fd/" + std::to_string(m_fd);
        ::unlink(m_temp.c_str());
        if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, m_temp.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
            ::linkat(m_fd, "", AT_FDCWD, m_temp.c_str(), AT_EMPTY_PATH) != 0) {
            abandon();
            return false;
        }
    }
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!closed || ::rename(m_temp.c_str(), target.c_str()) != 0) {
        ::unlink(m_temp.c_str());
        m_unnamed = false;
        return false;
    }
    m_unnamed = false;
    // A journal of the version just replaced has nothing left to undo.
    ::unlink(UpdateJournalPath(target).c_str());
    SyncDirectory(DirectoryOf(target));
    return true;
}

bool AtomicFileWriter::commitIfAbsent(const std::string& target)
{
    if (m_fd < 0)
        return false;
    bool ok = ::fsync(m_fd) == 0;
    if (ok && m_unnamed) {
        const std::string proc = "/proc/self/fd/" + std::to_string(m_fd);
        ok = ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
             (errno != EEXIST && ::linkat(m_fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0);
    } else if (ok) {
        ok = ::link(m_temp.c_str(), target.c_str()) == 0;
    }
    abandon(); // closes; a named temporary file goes, its contents stay under target
    if (ok)
        SyncDirectory(DirectoryOf(target));
    return ok;
}

void AtomicFileWriter::abandon()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        if (!m_unnamed)
            ::unlink(m_temp.c_str());
    }
    m_unnamed = false;
}
