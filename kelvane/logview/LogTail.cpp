/*
 * Reads the new whole lines of a log file on each call. Between calls it remembers the byte offset
 * read up to, the file's inode and device, the unfinished last line, and how many lines it has
 * seen. A removed, replaced or shortened file resets that state, and the caller is told through
 * reset.
 */
#include "kelvane/logview/LogTail.h"

#include "common/Cp1252.h"
#include "common/FileIo.h"
#include "common/Text.h"

#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

LogTail::LogTail(std::string path) : m_path(std::move(path)) {}

bool LogTail::Matches(const std::string& line, const std::string& text)
{
    if (text.empty())
        return true;
    return QString::fromUtf8(line).contains(QString::fromUtf8(text), Qt::CaseInsensitive);
}

std::vector<std::string> LogTail::read(bool& reset)
{
    reset = false;
    std::vector<std::string> lines;
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st
    {
    };
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        // Only a log that was seen before resets; a log that never existed stays quiet.
        if (m_offset != 0 || m_inode != 0) {
            // The log was removed: what was shown is gone with it.
            reset = true;
            m_offset = 0;
            m_inode = 0;
            m_partial.clear();
            m_lineNumber = 0;
        }
        return lines;
    }
    // A different inode or device means the file was replaced, and a size below the offset means
    // it was cut; either way it is read again from byte 0.
    if ((m_inode != 0 && (st.st_ino != m_inode || st.st_dev != m_device)) || st.st_size < m_offset) {
        reset = true;
        m_offset = 0;
        m_partial.clear();
        m_lineNumber = 0;
    }
    m_inode = st.st_ino;
    m_device = st.st_dev;
    if (st.st_size > m_offset) {
        std::string bytes(static_cast<std::size_t>(st.st_size - m_offset), '\0');
        if (ReadFullAt(fd, bytes.data(), bytes.size(), m_offset)) {
            // The offset moves only after a full read, so a failed read is tried again next time
            // from the same place.
            m_offset = st.st_size;
            std::string text = m_partial + bytes;
            m_partial.clear();
            std::size_t pos = 0;
            for (;;) {
                const std::size_t end = text.find('\n', pos);
                if (end == std::string::npos) {
                    m_partial = text.substr(pos);
                    break;
                }
                std::string line = text.substr(pos, end - pos);
                pos = end + 1;
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                ++m_lineNumber;
                // Line numbers run across calls, so only the file's first two lines are tested as
                // the header: "Kelvane ... Log", then a rule of hyphens. Blank lines are dropped
                // but still counted.
                const bool header =
                    (m_lineNumber == 1 && line.rfind("Kelvane ", 0) == 0 &&
                     line.find(" Log") != std::string::npos) ||
                    (m_lineNumber == 2 && !line.empty() && line.find_first_not_of('-') == std::string::npos);
                if (header || TrimBlanks(line).empty())
                    continue;
                lines.push_back(Cp1252ToUtf8(line));
            }
        }
    }
    ::close(fd);
    return lines;
}
