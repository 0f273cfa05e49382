/*
 * Resolves paths on a POSIX file system for code that expects Windows-style behaviour: separators
 * are added or split off, directories are created level by level, and fixed file names are matched
 * regardless of letter case. FindFileNoCase relies on WithTrailingBackslash so that the lookup
 * helpers can simply concatenate a directory and a name.
 */
#include "common/Paths.h"
#include "common/Text.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

std::string WithTrailingBackslash(std::string_view path)
{
    std::string out(path);
    if (!out.empty() && out.back() != PathSeparator)
        out += PathSeparator;
    return out;
}

bool PathExists(std::string_view path)
{
    std::string p(path);
    // The size check keeps the root "/" from becoming empty.
    if (p.size() > 1 && p.back() == PathSeparator)
        p.pop_back();
    if (p.empty())
        return false;
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0;
}

bool ForcePath(std::string_view path)
{
    const std::string p(path);
    if (p.empty())
        return false;
    std::string built;
    std::size_t pos = 0;
    // An absolute path keeps its leading "/", so that "/a//b/" creates "/a" and then "/a/b"; the
    // empty parts between doubled or trailing separators are skipped.
    if (p.front() == PathSeparator) {
        built = "/";
        pos = 1;
    }
    while (pos <= p.size()) {
        auto next = p.find(PathSeparator, pos);
        if (next == std::string::npos)
            next = p.size();
        const std::string part = p.substr(pos, next - pos);
        if (!part.empty()) {
            if (!built.empty() && built.back() != PathSeparator)
                built += PathSeparator;
            built += part;
            // EEXIST counts as success, so that levels which already exist do not stop the loop.
            if (::mkdir(built.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
        pos = next + 1;
    }
    return PathExists(p);
}

namespace {

bool IsFile(const std::string& path)
{
    struct stat st{};
    // Succeeds for any entry that stat can reach, directories included.
    return ::stat(path.c_str(), &st) == 0;
}

std::string FindByCase(const std::string& dir, std::string_view name)
{
    const std::string exact = dir + std::string(name);
    if (IsFile(exact))
        return exact;
    // dir is empty or ends with the separator; an empty dir means the current directory. The first
    // case-insensitive match in readdir order wins.
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return {};
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (SameText(e->d_name, name)) {
            found = dir + e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

} // namespace

std::string FindFileNoCase(std::string_view dir, std::string_view name)
{
    const std::string base = WithTrailingBackslash(dir);
    std::string found = FindByCase(base, name);
    if (!found.empty())
        return found;
    // For example, "Setup.EXE" also tries "Setup".
    if (name.size() > 4 && SameText(name.substr(name.size() - 4), ".exe")) {
        found = FindByCase(base, name.substr(0, name.size() - 4));
        if (!found.empty())
            return found;
    }
    return base + std::string(name);
}

std::string BaseName(std::string_view path)
{
    const auto pos = path.find_last_of("/\\");
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string DirName(std::string_view path)
{
    const auto pos = path.find_last_of("/\\");
    return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}
