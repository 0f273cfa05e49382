/*
 * Copies one package file to its target through a temporary file, written by AtomicFileWriter and
 * put in place by commit or by commitIfAbsent. The steps run in order: the existence check (unless
 * replacing), opening and checking the source, writing the temporary file, setting its times, then
 * the commit. A failure at any step returns Failed.
 */
#include "setup/PackageFileCopy.h"

#include "common/AtomicFile.h"
#include "common/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

CopyResult CopyPackageFile(const std::string& source, const std::string& target, bool replace)
{
    struct stat existing
    {
    };
    // lstat does not follow links, so even a dangling link at the target counts as existing.
    if (!replace && ::lstat(target.c_str(), &existing) == 0)
        return CopyResult::TargetExists;
    // O_NONBLOCK: a FIFO in the package's place does not hang the run; it is refused below.
    UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st
    {
    };
    // fstat checks the file that was actually opened, and anything but a regular file, such as a
    // FIFO, device or directory, is refused.
    if (!in.ok() || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return CopyResult::Failed;
    AtomicFileWriter out;
    // The mask 0111 carries over only the execute bits: a 0755 source asks for 0775, which a umask
    // of 022 turns into 0755.
    if (!out.open(TempPathFor(target), 0664 | (st.st_mode & 0111)))
        return CopyResult::Failed;
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
        // An interrupted read is retried; any other read error fails the copy.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return CopyResult::Failed;
        if (got == 0)
            break;
        if (!out.writeAll(std::string_view(buffer.data(), static_cast<std::size_t>(got))))
            return CopyResult::Failed;
    }
    // Both access and modification times are set to the source's modification time.
    const struct timespec times[2] = {st.st_mtim, st.st_mtim};
    if (::futimens(out.fd(), times) != 0)
        return CopyResult::Failed;
    if (replace)
        return out.commit(target) ? CopyResult::Copied : CopyResult::Failed;
    // Something may have appeared at the target meanwhile: it stays.
    if (out.commitIfAbsent(target))
        return CopyResult::Copied;
    // When the conditional commit fails, something standing at the target now gives TargetExists,
    // and anything else counts as a failure.
    return ::lstat(target.c_str(), &existing) == 0 ? CopyResult::TargetExists : CopyResult::Failed;
}
