/*
 * Wraps pread, pwrite, read and write in loops that continue after partial transfers and after
 * EINTR. Callers thus get either every byte or false. UniqueFd owns one descriptor and closes it
 * at most once.
 */
#include "common/FileIo.h"

#include <unistd.h>

#include <cerrno>

bool ReadFullAt(int fd, void* buffer, std::size_t size, int64_t offset)
{
    auto* p = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // A zero return means the file ended before size bytes arrived, and it counts as failure
        // just like an error.
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

bool WriteFullAt(int fd, const void* buffer, std::size_t size, int64_t offset)
{
    const auto* p = static_cast<const uint8_t*>(buffer);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

bool ReadToEnd(int fd, std::string& bytes)
{
    bytes.clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // End of file ends the read successfully; on an error, bytes keeps whatever was appended
        // before it.
        if (n == 0)
            return true;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write for non-empty data is taken as failure, so the loop cannot spin
        // forever.
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool UniqueFd::close()
{
    // The member becomes -1 before the close, so a later close() or the destructor does nothing.
    // With no descriptor held, close() returns true.
    const int fd = std::exchange(m_fd, -1);
    return fd < 0 || ::close(fd) == 0;
}
