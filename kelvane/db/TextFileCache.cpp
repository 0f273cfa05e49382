/*
 * Keeps a file's lines and rereads them only when its stamp differs from the one kept. The stamp
 * is checked first through stat by path, then through fstat on the opened file.
 */
#include "kelvane/db/TextFileCache.h"

#include "common/Paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

bool TextFileCache::refresh(const std::string& dir, const char* name)
{
    std::string path = dir + name;
    struct stat quick{};
    if (::stat(path.c_str(), &quick) != 0) {
        path = FindFileNoCase(dir, name);
        if (::stat(path.c_str(), &quick) != 0)
            quick = {};
    }
    // A missing file leaves quick zeroed, and that stamp differs from any stored one, so the code
    // goes on to open the file and fail.
    if (m_valid && path == m_path && FileStamp::Of(quick) == m_stamp)
        return true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st{};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        // The generation moves only when lines or a valid state are dropped, so repeated failures
        // on a missing file do not count as new contents.
        if (m_valid || !m_lines.empty())
            ++m_generation;
        m_valid = false;
        m_lines.clear();
        return false;
    }
    const FileStamp stamp = FileStamp::Of(st);
    if (m_valid && path == m_path && stamp == m_stamp) {
        ::close(fd);
        return true;
    }
    std::string bytes;
    char buf[16384];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    m_lines.clear();
    m_valid = false;
    ++m_generation;
    if (!ok)
        return false;
    std::size_t start = 0;
    // Splits on LF and drops one CR before it: "a\r\n\nb" gives "a", "" and "b", and a final LF
    // adds no empty line.
    while (start < bytes.size()) {
        auto end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::size_t len = end - start;
        if (len > 0 && bytes[start + len - 1] == '\r')
            --len;
        m_lines.emplace_back(bytes, start, len);
        start = end + 1;
    }
    m_valid = true;
    m_path = path;
    m_stamp = stamp;
    return true;
}
