/*
 * Reads and writes the named fields of a 464-byte file record at fixed offsets through the
 * RecordFile helpers, and fetches records from the file database by position. Each call builds its
 * own RecordFile from the stored path; TFileData keeps only the path and the warning sink.
 */
#include "setup/FileData.h"

#include "common/RecordFile.h"

int32_t FileRecord::copyMode() const
{
    // The copy mode is the 32-bit integer at offset 16.
    return GetInt32(bytes.data(), 16);
}
void FileRecord::setCopyMode(int32_t mode)
{
    SetInt32(bytes.data(), 16, mode);
}
std::string FileRecord::target1() const
{
    return GetText(bytes.data(), 281, 51);
}
void FileRecord::setTarget1(const std::string& s)
{
    SetText(bytes.data(), 281, 51, s);
}
std::string FileRecord::target2() const
{
    return GetText(bytes.data(), 332, 51);
}
void FileRecord::setTarget2(const std::string& s)
{
    SetText(bytes.data(), 332, 51, s);
}
std::string FileRecord::fileName() const
{
    return GetText(bytes.data(), 383, 81);
}
void FileRecord::setFileName(const std::string& s)
{
    SetText(bytes.data(), 383, 81, s);
}

TFileData::TFileData(std::string path, WarningSink warn) : m_path(std::move(path)), m_warn(std::move(warn)) {}

int TFileData::RecordCount() const
{
    return RecordFile(m_path, FileRecord::Size).count();
}

bool TFileData::GetRecord(int n, FileRecord& record) const
{
    const RecordFile file(m_path, FileRecord::Size);
    // A file with no records gives false without a warning; only a failed read of a non-empty file
    // warns.
    if (file.count() == 0)
        return false;
    if (!file.read(n, record.bytes.data())) {
        if (m_warn)
            m_warn("Error Getting File Record!");
        return false;
    }
    return true;
}
