#pragma once
// The macro database: one 840-byte record per install directory (a macro). Record 1 is the
// main install directory. Bytes the installer does not read are kept when a record is
// written back, since the whole record travels.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

struct MacroRecord
{
    static constexpr std::size_t Size = 840;
    std::array<uint8_t, Size> bytes{};

    int32_t number() const;
    void setNumber(int32_t n);
    bool ready() const { return bytes[12] != 0; }
    void setReady(bool on) { bytes[12] = on ? 1 : 0; }
    bool relative() const { return bytes[13] != 0; }
    void setRelative(bool on) { bytes[13] = on ? 1 : 0; }
    bool ask() const { return bytes[14] != 0; }
    void setAsk(bool on) { bytes[14] = on ? 1 : 0; }
    bool mustExist() const { return bytes[15] != 0; }
    void setMustExist(bool on) { bytes[15] = on ? 1 : 0; }
    std::string name() const; // 41 bytes at 16
    void setName(const std::string& s);
    std::string directory() const; // 261 bytes at 57
    void setDirectory(const std::string& s);
    std::string resolved() const; // 261 bytes at 318
    void setResolved(const std::string& s);
    std::string notes() const; // 261 bytes at 579
    void setNotes(const std::string& s);
};

using WarningSink = std::function<void(const std::string& text)>;

class TMacroData
{
public:
    TMacroData(std::string path, WarningSink warn);

    int RecordCount() const;
    bool GetRecord(int n, MacroRecord& record) const;
    // The number field of the first record whose name equals name (letter case ignored), -1
    // when none does.
    int FindByName(const std::string& name, MacroRecord& record) const;
    // Writes the record at the position of its own number field.
    bool UpdateRecord(const MacroRecord& record) const;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    WarningSink m_warn;
};
