/*
 * Reads and writes the named fields of an 840-byte macro record at fixed offsets, and reads,
 * searches and rewrites records of the macro file through RecordFile. FindByName loads the whole
 * file at once and scans it in record-sized steps. UpdateRecord writes a record back at the
 * position given by its own number field, so a record that is read, changed and written keeps its
 * place. Failed reads and writes are reported to the warning sink when one is set.
 */
#include "setup/MacroData.h"

#include "common/RecordFile.h"
#include "common/Text.h"

#include <vector>

int32_t MacroRecord::number() const
{
    // The number is the 32-bit integer at offset 0; the four flag bytes that follow it sit at
    // offsets 12 to 15.
    return GetInt32(bytes.data(), 0);
}
void MacroRecord::setNumber(int32_t n)
{
    SetInt32(bytes.data(), 0, n);
}
std::string MacroRecord::name() const
{
    return GetText(bytes.data(), 16, 41);
}
void MacroRecord::setName(const std::string& s)
{
    SetText(bytes.data(), 16, 41, s);
}
std::string MacroRecord::directory() const
{
    return GetText(bytes.data(), 57, 261);
}
void MacroRecord::setDirectory(const std::string& s)
{
    SetText(bytes.data(), 57, 261, s);
}
std::string MacroRecord::resolved() const
{
    return GetText(bytes.data(), 318, 261);
}
void MacroRecord::setResolved(const std::string& s)
{
    SetText(bytes.data(), 318, 261, s);
}
std::string MacroRecord::notes() const
{
    return GetText(bytes.data(), 579, 261);
}
void MacroRecord::setNotes(const std::string& s)
{
    SetText(bytes.data(), 579, 261, s);
}

TMacroData::TMacroData(std::string path, WarningSink warn) : m_path(std::move(path)), m_warn(std::move(warn))
{
}

int TMacroData::RecordCount() const
{
    return RecordFile(m_path, MacroRecord::Size).count();
}

bool TMacroData::GetRecord(int n, MacroRecord& record) const
{
    const RecordFile file(m_path, MacroRecord::Size);
    if (file.count() == 0)
        return false;
    if (!file.read(n, record.bytes.data())) {
        if (m_warn)
            m_warn("Error Getting Macro Record!");
        return false;
    }
    return true;
}

int TMacroData::FindByName(const std::string& name, MacroRecord& record) const
{
    const RecordFile file(m_path, MacroRecord::Size);
    std::vector<uint8_t> all;
    // An empty file gives -1 without a warning.
    if (file.count() == 0)
        return -1;
    if (!file.readAll(all)) {
        if (m_warn)
            m_warn("Error Getting Macro Record!");
        return -1;
    }
    // Trailing bytes shorter than a whole record are skipped: 1700 bytes scan records at 0 and 840
    // and ignore the last 20.
    for (std::size_t at = 0; at + MacroRecord::Size <= all.size(); at += MacroRecord::Size) {
        // The name field is compared in place in the buffer, and the record is copied out only on
        // a match.
        if (SameText(GetText(all.data() + at, 16, 41), name)) {
            std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(at), MacroRecord::Size,
                        record.bytes.begin());
            // The result is the record's stored number field, not its position in the scan.
            return record.number();
        }
    }
    return -1;
}

bool TMacroData::UpdateRecord(const MacroRecord& record) const
{
    const RecordFile file(m_path, MacroRecord::Size);
    const int count = file.count();
    // An empty file gives false without a warning.
    if (count == 0)
        return false;
    // A number outside the file would write at a position that holds no record.
    if (record.number() < 1 || record.number() > count || !file.write(record.number(), record.bytes.data())) {
        if (m_warn)
            m_warn("Error Updating Macro Record!");
        return false;
    }
    return true;
}
