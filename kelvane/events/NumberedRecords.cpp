#include "kelvane/events/NumberedRecords.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

NumberedRecords::NumberedRecords(std::string path, std::string tempPath, std::size_t recordSize)
    : m_file(std::move(path), recordSize), m_temp(std::move(tempPath))
{
}

int NumberedRecords::count(std::string& error) const
{
    struct stat st
    {
    };
    if (::stat(m_file.path().c_str(), &st) != 0) {
        if (errno == ENOENT)
            return 0;
        error = std::strerror(errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = std::strerror(EISDIR);
        return -1;
    }
    return static_cast<int>(static_cast<std::size_t>(st.st_size) / m_file.recordSize());
}

bool NumberedRecords::add(uint8_t* record) const
{
    std::string error;
    const int n = count(error);
    if (n < 0)
        return false;
    SetInt32(record, 0, n + 1);
    return m_file.append(record);
}

bool NumberedRecords::remove(int n) const
{
    std::vector<uint8_t> all;
    if (!m_file.readAll(all))
        return false;
    const std::size_t size = m_file.recordSize();
    const int total = static_cast<int>(all.size() / size);
    RecordFileRewriter temp(m_temp, size);
    if (!temp.open())
        return false;
    int number = 0;
    for (int i = 1; i <= total; ++i) {
        if (i == n)
            continue;
        uint8_t* record = all.data() + static_cast<std::size_t>(i - 1) * size;
        SetInt32(record, 0, ++number);
        if (!temp.add(record)) {
            temp.abandon();
            return false;
        }
    }
    return temp.commit(m_file.path());
}

bool NumberedRecords::read(int n, uint8_t* record) const
{
    return m_file.read(n, record);
}

bool NumberedRecords::update(const uint8_t* record) const
{
    const int n = Number(record);
    std::string error;
    if (n < 1 || n > count(error))
        return false;
    // The one place where a record is written where it stands.
    return m_file.write(n, record);
}
