#pragma once
// Debug.log in the setup directory: one line per message, the file opened and closed for
// each; a new file starts with a two-line header. Write errors are ignored.

#include <string>

class TDebugLog
{
public:
    explicit TDebugLog(std::string path) : m_path(std::move(path)) {}
    void Add(const std::string& line) const;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};
