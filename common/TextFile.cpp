/*
 * Reads files whole and splits them into lines, replaces files through AtomicFileWriter with a
 * temporary path beside the target, and appends lines with no journal. Lines are always written
 * with CR LF and read with either ending.
 */
#include "common/TextFile.h"
#include "common/AtomicFile.h"
#include "common/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>


bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st{};
    // A directory can be opened read-only, so it is rejected here.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    const bool ok = ReadToEnd(fd, bytes);
    ::close(fd);
    return ok;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    lines.clear();
    std::size_t start = 0;
    // A last line without a newline is kept, and a final newline adds no empty line: "a\r\nb" and
    // "a\nb\n" both give "a", "b".
    while (start < bytes.size()) {
        auto end = bytes.find('\n', start);
        const bool last = end == std::string::npos;
        if (last)
            end = bytes.size();
        std::size_t len = end - start;
        // Only one CR right before the LF, or at the very end, is removed: "x\r\r\n" gives "x\r".
        if (len > 0 && bytes[start + len - 1] == '\r')
            --len;
        lines.emplace_back(bytes, start, len);
        start = end + 1;
    }
    return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes)
{
    struct stat old{};
    const bool hadOld = ::stat(path.c_str(), &old) == 0;
    // Renaming would replace a read-only file whatever its own permissions, so it is refused up
    // front.
    if (hadOld && ::access(path.c_str(), W_OK) != 0) {
        errno = EACCES; // a read-only file stays as it is
        return false;
    }
    AtomicFileWriter out;
    if (!out.open(TempPathFor(path), 0644))
        return false;
    // The old permission bits go onto the temporary file so the replacement keeps them; a new file
    // is opened with mode 0644.
    if (!out.writeAll(bytes) || (hadOld && ::fchmod(out.fd(), old.st_mode & 07777) != 0)) {
        // errno is kept across abandon so the caller sees the first error.
        const int saved = errno;
        out.abandon();
        errno = saved;
        return false;
    }
    return out.commit(path);
}

bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return WriteFileAtomic(path, bytes);
}

bool AppendTextLine(const std::string& path, std::string_view line)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Line and ending are built into one buffer for a single WriteAll call, and the close result
    // counts too.
    std::string bytes(line);
    bytes += "\r\n";
    const bool ok = WriteAll(fd, bytes);
    return (::close(fd) == 0) && ok;
}
