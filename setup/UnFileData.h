#pragma once
// The uninstall file: one 268-byte record per installed directory or file, in the order
// the run made them.

#include "setup/MacroData.h"

#include <array>
#include <cstdint>
#include <string>

struct UnFileRecord
{
    static constexpr std::size_t Size = 268;
    std::array<uint8_t, Size> bytes{};

    int32_t number() const;
    void setNumber(int32_t n);
    bool isDirectory() const { return bytes[4] != 0; }
    void setDirectory(bool on) { bytes[4] = on ? 1 : 0; }
    bool keep() const { return bytes[6] != 0; }
    void setKeep(bool on) { bytes[6] = on ? 1 : 0; }
    std::string path() const; // 261 bytes at 7
    void setPath(const std::string& s);
};

class TUnFileData
{
public:
    TUnFileData(std::string path, WarningSink warn);

    int RecordCount() const;
    bool GetRecord(int n, UnFileRecord& record) const;
    // Numbers the record count + 1 and appends it, creating the file when missing.
    bool AddRecord(UnFileRecord& record) const;

private:
    std::string m_path;
    WarningSink m_warn;
};
