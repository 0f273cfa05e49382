#pragma once
// The file database: one 464-byte record per file of the package.

#include "setup/MacroData.h"

#include <array>
#include <cstdint>
#include <string>

struct FileRecord
{
    static constexpr std::size_t Size = 464;
    std::array<uint8_t, Size> bytes{};

    // 2 = ask before replacing, 3 = never copy, anything else = copy over.
    int32_t copyMode() const;
    void setCopyMode(int32_t mode);
    std::string target1() const; // 51 bytes at 281
    void setTarget1(const std::string& s);
    std::string target2() const; // 51 bytes at 332
    void setTarget2(const std::string& s);
    std::string fileName() const; // 81 bytes at 383
    void setFileName(const std::string& s);
};

class TFileData
{
public:
    TFileData(std::string path, WarningSink warn);

    int RecordCount() const;
    bool GetRecord(int n, FileRecord& record) const;

private:
    std::string m_path;
    WarningSink m_warn;
};
