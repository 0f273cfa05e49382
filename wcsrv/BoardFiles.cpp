/*
 * Finds a board's directory and files on disk and turns the clock's time into a FILETIME.
 */
#include "wcsrv/BoardFiles.h"

#include "common/Clock.h"
#include "common/FileTime.h"
#include "common/Paths.h"

#include <cstdlib>
#include <sys/stat.h>

std::string DefaultBoardDirectory()
{
    const char* env = std::getenv("WCSERVER");
    if (env && *env)
        return WithTrailingBackslash(env);
    const char* home = std::getenv("HOME");
    // With HOME unset or empty, the default lies under the working directory.
    return WithTrailingBackslash(std::string(home && *home ? home : ".")) + "wc5/";
}

std::string BoardDatabasePath(const std::string& dir)
{
    return WithTrailingBackslash(dir.empty() ? std::string(".") : dir) + BoardDatabaseName;
}

bool BoardExists(const std::string& dir)
{
    struct stat st = {};
    // Only a regular file counts, so a directory with the database's name does not.
    return ::stat(BoardDatabasePath(dir).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

uint64_t NowFileTime(const Clock& clock)
{
    uint64_t ft = 0;
    CalendarToFileTime(clock.now(), ft);
    return ft;
}

std::string ActivityLogPath(const std::string& dir, int node)
{
    return WithTrailingBackslash(dir) + "activity." + std::to_string(node);
}
