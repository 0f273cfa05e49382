/*
 * Converts package paths, with backslashes and drive letters, into host paths and checks names
 * taken from the package. HostPath maps a drive prefix onto home, and NameBase strips the
 * extension. IsNameBelowDirectory applies IsPlainFileName to every component, rejecting empty
 * components, "." and "..", and any drive colon.
 */
#include "setup/PackagePath.h"

#include <cctype>
#include <cstdlib>

std::string HostPath(std::string_view packagePath, const std::string& home)
{
    std::string path(packagePath);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    // "C:\Games\x" with home "/home/u" becomes "/home/u/Games/x"; with an empty home it becomes
    // "/Games/x".
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        std::string rest = path.substr(2);
        while (!rest.empty() && rest.front() == '/')
            rest.erase(0, 1);
        std::string base = home.empty() ? std::string("/") : home;
        if (base.back() != '/')
            base += '/';
        return base + rest;
    }
    return path;
}

std::string NameBase(std::string_view name)
{
    const std::size_t slash = name.find_last_of("\\/");
    const std::size_t fileStart = slash == std::string_view::npos ? 0 : slash + 1;
    // The dot is looked for only from the start of the last component, so "a.b\c.tar.gz" gives
    // "a.b\c".
    const std::size_t dot = name.find('.', fileStart);
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string_view::npos;
}

bool IsNameBelowDirectory(std::string_view name)
{
    if (name.empty())
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find_first_of("/\\", start);
        // Leading, doubled or trailing separators produce empty components, so "/a", "a//b" and
        // "a/" are all rejected.
        if (!IsPlainFileName(name.substr(start, end == std::string_view::npos ? end : end - start)))
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

std::string UserHome()
{
    const char* home = std::getenv("HOME");
    // An unset or empty HOME gives "/".
    return home && *home ? std::string(home) : std::string("/");
}

std::string QuotedIfBlank(const std::string& text)
{
    // Only a space triggers the quotes.
    return text.find(' ') == std::string::npos ? text : "\"" + text + "\"";
}
