/*
 * Reads and appends the fixed-size records of the uninstall file. UnFileRecord keeps the whole
 * record as raw bytes, with a 32-bit number at byte 0, flags at bytes 4 and 6, and a 261-byte path
 * text from byte 7. Every call opens a fresh RecordFile on m_path, so nothing is cached between
 * calls.
 */
#include "setup/UnFileData.h"

#include "common/RecordFile.h"

int32_t UnFileRecord::number() const
{
    return GetInt32(bytes.data(), 0);
}
void UnFileRecord::setNumber(int32_t n)
{
    SetInt32(bytes.data(), 0, n);
}
std::string UnFileRecord::path() const
{
    return GetText(bytes.data(), 7, 261);
}
void UnFileRecord::setPath(const std::string& s)
{
    SetText(bytes.data(), 7, 261, s);
}

TUnFileData::TUnFileData(std::string path, WarningSink warn)
    : m_path(std::move(path)), m_warn(std::move(warn))
{
}

int TUnFileData::RecordCount() const
{
    return RecordFile(m_path, UnFileRecord::Size).count();
}

bool TUnFileData::GetRecord(int n, UnFileRecord& record) const
{
    return RecordFile(m_path, UnFileRecord::Size).read(n, record.bytes.data());
}

bool TUnFileData::AddRecord(UnFileRecord& record) const
{
    const RecordFile file(m_path, UnFileRecord::Size);
    // Numbers start at 1: an empty file gives the new record number 1, and a file holding 3
    // records gives it 4.
    record.setNumber(file.count() + 1);
    // Byte 5 is written as zero whatever the caller left in it.
    record.bytes[5] = 0;
    if (!file.append(record.bytes.data())) {
        if (m_warn)
            m_warn("Error Adding UnFile Record!");
        return false;
    }
    return true;
}
