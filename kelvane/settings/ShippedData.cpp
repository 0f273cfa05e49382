/*
 * Finds the folder holding Kelvane's shipped data and copies into the data directory each shipped
 * file that is not there yet. The lookup needs defs.dat as a regular file. The copy lists the
 * folder's regular files, sorts them, skips those already present under any letter case, and
 * writes each remaining one through WriteNew. WriteNew fills a temporary file and then hard-links
 * it to the final name.
 */
#include "kelvane/settings/ShippedData.h"

#include "common/FileIo.h"
#include "common/Paths.h"
#include "common/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

// Gives target the bytes only if no file of that name exists when the link is made; false on any
// failing step.
bool WriteNew(const std::string& target, const std::string& bytes)
{
    const std::string temp = target + ".~new";
    // O_TRUNC clears a temporary left over from an earlier run, so the new bytes are never
    // appended to old ones.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, bytes);
    // fsync runs before the link, so the name never appears over data that is still only in
    // memory.
    ok = ok && ::fsync(fd) == 0;
    // close runs even after a failed write or fsync, so the descriptor is released on every path.
    ok = (::close(fd) == 0) && ok;
    // link() never replaces an existing name: a file that appeared meanwhile stays.
    ok = ok && ::link(temp.c_str(), target.c_str()) == 0;
    ::unlink(temp.c_str());
    return ok;
}

} // namespace

const std::vector<std::string>& ShippedDataFiles()
{
    static const std::vector<std::string> files = {"defs.dat",     "usrItemList.dat", "Sounds.dat",
                                                   "wcxrtype.dat", "profs.dat",       "usrListFlds.dat"};
    return files;
}

std::string FindShippedDataDir(const std::string& executableDir)
{
    const std::string exe = WithTrailingBackslash(executableDir);
    // data/ is tried first, so a build tree or portable copy wins over an installed
    // ../share/kelvane/data/.
    for (const std::string& dir : {exe + "data/", exe + "../share/kelvane/data/"}) {
        struct stat st{};
        // stat follows symbolic links, so a link to a regular defs.dat also qualifies; a directory
        // of that name does not.
        if (::stat((dir + "defs.dat").c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return dir;
    }
    return {};
}

std::vector<std::string> CopyMissingShippedData(const std::string& shippedDir, const std::string& dataDir)
{
    namespace fs = std::filesystem;
    std::vector<std::string> copied;
    std::error_code ec;
    const std::string target = WithTrailingBackslash(dataDir);
    std::vector<std::string> names;
    // The non-throwing overloads are used: an unreadable folder or a failed step ends the listing
    // with whatever names were gathered.
    for (fs::directory_iterator it(shippedDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // An entry whose type cannot be read counts as not regular and is skipped.
        if (it->is_regular_file(typeError))
            names.push_back(it->path().filename().string());
    }
    // Sorting makes the copy order and the returned list alphabetical whatever order the directory
    // gives.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        if (name == "CMakeLists.txt")
            continue;
        const std::string present = FindFileNoCase(target, name);
        struct stat st{};
        // lstat does not follow links, so even a dangling symbolic link under the name counts as
        // present and is left alone.
        if (::lstat(present.c_str(), &st) == 0)
            continue;
        std::string bytes;
        // A shipped file that cannot be read is skipped silently and is absent from the result.
        if (!ReadWholeFile(WithTrailingBackslash(shippedDir) + name, bytes))
            continue;
        // A name is reported only when WriteNew succeeded, so a file that appeared meanwhile is
        // neither overwritten nor listed.
        if (WriteNew(target + name, bytes))
            copied.push_back(name);
    }
    return copied;
}
