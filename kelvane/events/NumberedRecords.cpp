/*
 * Implements the numbered record file over RecordFile, and the warning layer over it. count
 * derives the number of records from the file size. add uses it to choose a record's number and
 * update uses it to check one. remove rebuilds the file through a temporary rewriter that commits
 * over the original. Each WarnedRecords operation sizes the file first, so an I/O error shows its
 * reason before the operation goes on.
 */
#include "kelvane/events/NumberedRecords.h"

#include "common/Paths.h"
#include "platform/Prompter.h"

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
    // A trailing partial record is not counted: 1240 bytes of 616-byte records gives 2.
    return static_cast<int>(static_cast<std::size_t>(st.st_size) / m_file.recordSize());
}

bool NumberedRecords::add(uint8_t* record) const
{
    std::string error;
    const int n = count(error);
    if (n < 0)
        return false;
    // The new number comes from the current count: a file of 3 records gives the new one number 4.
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
    // Order is kept and every record after the removed one moves up. Removing 2 of 4 leaves the
    // old 3 and 4 as the new 2 and 3.
    for (int i = 1; i <= total; ++i) {
        if (i == n)
            continue;
        uint8_t* record = all.data() + static_cast<std::size_t>(i - 1) * size;
        SetInt32(record, 0, ++number);
        if (!temp.add(record)) {
            // On a failed write the temporary file is given up without a commit, so it never
            // replaces the file.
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
    // A number outside 1..count is refused, so an update never writes past the last record.
    if (n < 1 || n > count(error))
        return false;
    // The one place where a record is written where it stands.
    return m_file.write(n, record);
}

WarnedRecords::WarnedRecords(const std::string& dataDir, const char* fileName, const char* tempName,
                             std::size_t recordSize, Prompter& prompter, Warnings warnings)
    : m_file(WithTrailingBackslash(dataDir) + fileName, WithTrailingBackslash(dataDir) + tempName,
             recordSize),
      m_fileName(fileName), m_prompter(prompter), m_warnings(warnings)
{
}

int WarnedRecords::count()
{
    std::string error;
    const int n = m_file.count(error);
    if (n < 0)
        m_prompter.showWarning(m_fileName + ": " + error);
    return n;
}

bool WarnedRecords::add(uint8_t* record)
{
    if (count() < 0)
        return false;
    if (m_file.add(record))
        return true;
    m_prompter.showWarning(m_warnings.add);
    return false;
}

bool WarnedRecords::remove(int number)
{
    const int n = count();
    // An empty list counts as success. A sizing error, already shown, counts as failure.
    if (n <= 0)
        return n == 0;
    if (m_file.remove(number))
        return true;
    m_prompter.showWarning(m_warnings.remove);
    return false;
}

bool WarnedRecords::get(int number, uint8_t* record)
{
    const int n = count();
    if (n <= 0 || number < 1 || number > n)
        return false;
    if (m_file.read(number, record))
        return true;
    m_prompter.showWarning(m_warnings.get);
    return false;
}

bool WarnedRecords::update(const uint8_t* record)
{
    const int n = count();
    // A sizing error fails at once. An empty list fails quietly only when the warnings ask for it;
    // otherwise the update is tried and its failure is warned.
    if (n < 0 || (n == 0 && m_warnings.quietUpdateWhenEmpty))
        return false;
    if (m_file.update(record))
        return true;
    m_prompter.showWarning(m_warnings.update);
    return false;
}
