/*
 * Helpers for the QRACFG tests. TempDir makes a unique directory under the system temporary
 * directory when built and removes it, whatever it holds, when destroyed. Tests read and write
 * whole files inside it by name, in binary mode so CR LF line ends stay exactly as written. CrLf
 * builds the expected file contents.
 */
#pragma once
// Small file helpers for the QRACFG tests: a fresh directory per test, whole files as bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace qracfgtest {

class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qracfg-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so pattern then holds the real path. A failure
        // throws instead of leaving an empty path.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        // Owner permissions are added to every entry first, so read-only files left by tests can
        // be removed. The error_code overloads keep the destructor from throwing.
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_path, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory with a trailing separator.
    std::string dir() const { return m_path.string() + "/"; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    bool exists(const std::string& name) const { return std::filesystem::exists(m_path / name); }

    void write(const std::string& name, const std::string& bytes) const
    {
        // trunc replaces earlier contents; binary writes the bytes unchanged.
        std::ofstream out(m_path / name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(m_path / name, std::ios::binary);
        // A missing file cannot be opened, so it reads as an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Names of the entries in the directory, sorted.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_path))
            names.push_back(e.path().filename().string());
        // Sorted because directory order is unspecified; std::sort uses byte order, which puts
        // upper case first.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};

// Lines joined with CR LF after each.
inline std::string CrLf(std::initializer_list<std::string> lines)
{
    // The last line gets its CR LF too, and an empty list gives "".
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

} // namespace qracfgtest
