#include "setup/PackagePath.h"

#include <cctype>
#include <cstdlib>

std::string HostPath(std::string_view packagePath, const std::string& home)
{
    std::string path(packagePath);
    for (char& c : path)
        if (c == '\\')
            c = '/';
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
    const std::size_t dot = name.find('.', fileStart);
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string UserHome()
{
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) : std::string("/");
}

std::string QuotedIfBlank(const std::string& text)
{
    return text.find(' ') == std::string::npos ? text : "\"" + text + "\"";
}
