#pragma once
// The lines of a small text file (defs.dat, usrItemList.dat), read again whenever the file's
// stamp changes, so every lookup sees the file as it is now without reading it each time.

#include "kelvane/db/FileStamp.h"

#include <string>
#include <vector>

class TextFileCache
{
public:
    // Brings the lines up to date with the file name in dir (found by its exact name, else in
    // any letter case); false (and no lines) when the file is missing or cannot be read. A CR
    // before an LF is never part of a line.
    bool refresh(const std::string& dir, const char* name);
    const std::vector<std::string>& lines() const { return m_lines; }
    // Grows by one whenever the lines are read anew.
    unsigned generation() const { return m_generation; }

private:
    bool m_valid = false;
    std::string m_path;
    FileStamp m_stamp;
    std::vector<std::string> m_lines;
    unsigned m_generation = 0;
};
