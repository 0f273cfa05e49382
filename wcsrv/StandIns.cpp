#include "wcsrv/StandIns.h"

#include "common/Paths.h"
#include "common/TextFile.h"

#include <cstdio>
#include <sys/stat.h>

namespace {
std::string Script(const std::string& name)
{
    return "#!/bin/sh\n"
           "# Stand-in for " +
           name +
           " on a board made by wcctl: records each call in launches.log\n"
           "# beside it (local time, program name, then each argument, separated by tabs) and exits 0.\n"
           "dir=$(dirname \"$0\")\n"
           "tab=$(printf '\\t')\n"
           "line=\"$(date '+%Y-%m-%d %H:%M:%S')${tab}$(basename \"$0\")\"\n"
           "for a in \"$@\"; do line=\"${line}${tab}${a}\"; done\n"
           "printf '%s\\n' \"$line\" >> \"$dir/launches.log\"\n"
           "exit 0\n";
}
} // namespace

const std::vector<std::string>& StandInNames()
{
    static const std::vector<std::string> names{"wcrun.exe", "wcView.exe"};
    return names;
}

bool WriteStandIns(const std::string& dir, std::string& error)
{
    for (const std::string& name : StandInNames()) {
        const std::string path = WithTrailingBackslash(dir) + name;
        const std::string temp = path + ".tmp";
        if (!WriteFileAtomic(temp, Script(name)) || ::chmod(temp.c_str(), 0755) != 0 ||
            std::rename(temp.c_str(), path.c_str()) != 0) {
            // Drops the leftover temporary file; the error names the final path, not the .tmp one.
            std::remove(temp.c_str());
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}
