/*
 * Carries out the command records described in the header using libzip. dunzip reads the record's
 * little-endian fields into a Command, turning each handle into a pointer or function through the
 * mutex-guarded handle table, then opens the archive read-only and dispatches on the action. Count
 * and name actions answer directly. Test and extract hand the archive to an Extractor, which first
 * vets every matching member and only then writes each one through a temporary file renamed into
 * place. The return count goes back to offset 76 on every path that opened the archive.
 */
#include "setup/unzip/Dunzip.h"

#include "common/AtomicFile.h"
#include "common/FileIo.h"

#include <zip.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fnmatch.h>
#include <iterator>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Each register call fills only one of the two pointers, so a handle names an object or a
// function.
struct HandleEntry
{
    void* object = nullptr;
    void (*function)() = nullptr;
};

std::mutex g_handleMutex;
std::unordered_map<uint32_t, HandleEntry> g_handles;
// Handles start at 1, because 0 means none.
uint32_t g_nextHandle = 1;

uint32_t registerEntry(const HandleEntry& entry)
{
    std::lock_guard lock(g_handleMutex);
    uint32_t handle = g_nextHandle++;
    // When the counter wraps, 0 is skipped, so no handle ever handed out equals none.
    if (handle == 0)
        handle = g_nextHandle++;
    g_handles[handle] = entry;
    return handle;
}

// Little-endian: bytes 01 00 00 00 give 1 and FF FF FF FF give -1.
int32_t getField(const uint8_t* r, std::size_t offset)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | r[offset + static_cast<std::size_t>(i)];
    return static_cast<int32_t>(v);
}

// The inverse of getField, so setField(r, 76, 5) followed by getField(r, 76) gives 5.
void setField(uint8_t* r, std::size_t offset, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        r[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t handleField(const uint8_t* r, std::size_t offset)
{
    return static_cast<uint32_t>(getField(r, offset));
}

// The command record read into named values.
struct Command
{
    int32_t action = 0;
    const char* zipFile = nullptr;
    const char* fileSpec = nullptr;
    int32_t indexOfItem = 0;
    const char* destination = nullptr;
    bool overwrite = false;
    bool freshen = false;
    bool update = false;
    bool test = false;
    bool noDirectoryNames = false;
    const char* decryptCode = nullptr;
    bool decrypt = false;
    char* returnString = nullptr;
    int32_t returnCount = 0;
    DunzipStatusCallback minor = nullptr;
    void* minorComponent = nullptr;
    DunzipStatusCallback major = nullptr;
    void* majorComponent = nullptr;
    DunzipMessageCallback message = nullptr;
    void* messageComponent = nullptr;
};

template <typename F> F functionOf(uint32_t handle)
{
    // A handle that names no function gives null, which Extractor treats as no callback.
    return reinterpret_cast<F>(DzFunction(handle));
}

class Extractor
{
public:
    explicit Extractor(const Command& c) : m_c(c) {}

    int32_t fail(int32_t code, const std::string& text, const std::string& member)
    {
        // The error goes to the message callback if there is one; code is returned so callers can
        // write return fail(...).
        if (m_c.message)
            m_c.message(DZM_ERROR, 0, code, 0, text.c_str(), member.c_str(), m_c.messageComponent);
        return code;
    }

    bool minor(const std::string& item, int percent)
    {
        // True means stop: the callback returned non-zero. With no callback, nothing cancels.
        return m_c.minor && m_c.minor(item.c_str(), percent, m_c.minorComponent) != 0;
    }

    bool major(const std::string& item, int percent)
    {
        return m_c.major && m_c.major(item.c_str(), percent, m_c.majorComponent) != 0;
    }

    int32_t run(zip_t* archive, int32_t& returnCount);

private:
    struct Member
    {
        zip_uint64_t index;
        std::string name;
        std::string base;
        std::string relative; // where it goes below the destination
        zip_uint64_t size;
        bool hasSize;
        time_t mtime;
        bool hasMtime;
        mode_t mode;
    };

    int32_t extractOne(zip_t* archive, const Member& m, std::vector<char>& buffer);

    const Command& m_c;
    // Sum of the declared sizes of the selected members; a member without a size adds 0.
    zip_uint64_t m_total = 0;
    zip_uint64_t m_done = 0;
    // Starts at -1, so the first percent computed is always reported.
    int m_lastPercent = -1;
};

// A byte count as a person reads it: "512 bytes", "1.5 MiB", "4.0 EiB".
std::string sizeText(zip_uint64_t bytes)
{
    if (bytes < 1024)
        return std::to_string(bytes) + " bytes";
    static const char* const units[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    // 1536 bytes give 1.5 KiB, and 5 * 1024 * 1024 bytes give 5.0 MiB.
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    while (value >= 1024.0 && unit + 1 < std::size(units)) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

bool specMatches(const char* spec, const std::string& base)
{
    // A null or empty spec, *, or *.* selects every member. Otherwise the match is
    // case-insensitive against the base name only, so *.txt selects docs/a.TXT.
    if (!spec || !*spec || std::strcmp(spec, "*.*") == 0 || std::strcmp(spec, "*") == 0)
        return true;
    return fnmatch(spec, base.c_str(), FNM_CASEFOLD) == 0;
}

int32_t Extractor::run(zip_t* archive, int32_t& returnCount)
{
    // This first loop writes nothing: an unreadable member, an unsafe name or a missing decrypt
    // code fails the call before any file is touched.
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    std::vector<Member> members;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            return fail(UE_DAMAGED, "Damaged archive: member " + std::to_string(i + 1) + " cannot be read",
                        {});
        const std::string name = st.name;
        if (!name.empty() && name.back() == '/')
            continue; // a directory entry: nothing to write when directory names are dropped
        const std::string base = DunzipBaseName(name.c_str());
        if (!specMatches(m_c.fileSpec, base))
            continue;
        // Checked after the spec match, so members the spec leaves out are never vetted.
        if (base.empty() || base == "." || base == "..")
            return fail(UE_BADNAME, "Unsafe member name in archive, nothing extracted: " + name, name);
        std::string relative = base;
        if (!m_c.noDirectoryNames) {
            // Directory names kept: every component must stay below the destination.
            relative.clear();
            std::string component;
            std::string rest = name;
            for (char& ch : rest)
                if (ch == '\\')
                    ch = '/';
            // rest is not empty here because base is not. A leading slash or a drive letter, as in
            // C:x, makes the name absolute.
            if (rest.front() == '/' || (rest.size() > 1 && rest[1] == ':'))
                return fail(UE_BADNAME, "Unsafe member name in archive, nothing extracted: " + name, name);
            std::size_t start = 0;
            // The loop goes one past the last slash so the final component is handled. For
            // a/./b.txt the components a, . and b.txt give relative a/b.txt; empty components from
            // // are dropped too.
            while (start <= rest.size()) {
                const std::size_t end = std::min(rest.find('/', start), rest.size());
                component = rest.substr(start, end - start);
                if (component == "..")
                    return fail(UE_BADNAME, "Unsafe member name in archive, nothing extracted: " + name,
                                name);
                if (!component.empty() && component != ".")
                    relative += (relative.empty() ? "" : "/") + component;
                start = end + 1;
            }
        }
        // An encrypted member passes only if Decrypt is set and the decrypt code handle resolved.
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE &&
            !(m_c.decrypt && m_c.decryptCode))
            return fail(UE_ENCRYPTED, "Encrypted member without a decrypt code: " + name, name);
        // A member keeps its execute bits at most: never world-writable, never set-id; the
        // file is created under the user's umask.
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // The member's execute bits are added to 0664, so Unix attributes carrying 0755 give 0775
        // before the umask.
        mode_t mode = 0664;
        if (zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes) ==
                0 &&
            opsys == ZIP_OPSYS_UNIX)
            mode |= static_cast<mode_t>((attributes >> 16) & 0111);
        members.push_back({static_cast<zip_uint64_t>(i), name, base, relative,
                           (st.valid & ZIP_STAT_SIZE) ? st.size : 0, (st.valid & ZIP_STAT_SIZE) != 0,
                           st.mtime, (st.valid & ZIP_STAT_MTIME) != 0, mode});
        m_total += members.back().size;
    }

    // One 256 KiB buffer serves every member.
    std::vector<char> buffer(256 * 1024);
    for (const Member& m : members) {
        const int32_t r = extractOne(archive, m, buffer);
        if (r != UE_OK)
            return r;
        // Counts each member handled, including those extractOne passes over under the overwrite,
        // freshen and update rules.
        ++returnCount;
    }
    // A final major report at 100 with an empty item can still cancel after every file is written.
    if (major({}, 100))
        return UE_CANCEL;
    return UE_OK;
}

int32_t Extractor::extractOne(zip_t* archive, const Member& m, std::vector<char>& buffer)
{
    if (minor(m.base, 0))
        return UE_CANCEL;
    std::string dest = m_c.destination ? m_c.destination : "";
    // Without a destination, paths are relative to the working directory; dunzip allows that only
    // when testing.
    if (!dest.empty() && dest.back() != '/')
        dest += '/';
    const std::string target = dest + m.relative;
    // Skipped when relative equals base, so a member with no directories, or with directories
    // dropped, makes none.
    if (!m_c.test && m.relative != m.base) {
        // Directories named by the member are made below the destination.
        std::size_t slash = m.relative.find('/');
        while (slash != std::string::npos) {
            const std::string dir = dest + m.relative.substr(0, slash);
            struct stat st;
            // lstat does not follow links, so an existing link or file in the path fails. A
            // missing directory is made with 0777 under the umask.
            if (::lstat(dir.c_str(), &st) != 0 ? ::mkdir(dir.c_str(), 0777) != 0 : !S_ISDIR(st.st_mode))
                return fail(UE_WRITE, "Cannot make directory " + dir, m.name);
            slash = m.relative.find('/', slash + 1);
        }
    }
    // Everything up to and including the last slash. It is empty only when target has no slash,
    // and then statvfs checks the working directory.
    const std::string targetDir = target.substr(0, target.rfind('/') + 1);

    int fd = -1;
    std::string temp;
    if (!m_c.test) {
        struct stat existing;
        const bool exists = ::lstat(target.c_str(), &existing) == 0;
        if (!exists && m_c.freshen)
            return UE_OK; // freshen: only files that are there already
        // With freshen or update, an existing file at least as new as the member is kept. Without
        // a member time, the member is always written.
        if (exists && (m_c.freshen || m_c.update) && m.hasMtime && existing.st_mtime >= m.mtime)
            return UE_OK; // freshen / update: only when the member is newer
        if (exists) {
            // Without OverWrite, Freshen or Update, existing files are left as they are.
            if (!m_c.overwrite && !m_c.freshen && !m_c.update)
                return UE_OK;
            // A query answered with 1 passes the member over; any other answer, or no callback,
            // goes on.
            if (m_c.message && m_c.message(DZM_REPLACE_QUERY, 0, 0, 0, m.name.c_str(), target.c_str(),
                                           m_c.messageComponent) == 1)
                return UE_OK;
            if (S_ISDIR(existing.st_mode))
                return fail(UE_WRITE, "A directory stands where a file goes: " + target, m.name);
        }
        // The member's declared size must fit in the free space before anything is written.
        struct statvfs fsInfo;
        // Skipped when the size is unknown or statvfs fails. Example: f_bavail 1000 times f_frsize
        // 4096 is 4096000 bytes free.
        if (m.hasSize && ::statvfs(targetDir.empty() ? "." : targetDir.c_str(), &fsInfo) == 0) {
            const unsigned long long freeBytes = static_cast<unsigned long long>(fsInfo.f_bavail) *
                                                 static_cast<unsigned long long>(fsInfo.f_frsize);
            if (m.size > freeBytes)
                return fail(UE_DISKFULL,
                            "Not enough free space for " + m.base + ": it needs " + sizeText(m.size) + ", " +
                                (targetDir.empty() ? std::string(".") : targetDir) + " has " +
                                sizeText(freeBytes) + " free",
                            m.name);
        }
        // A temporary name of the common kind, held locked while it is written: one left by a
        // killed run is removed by the next extraction into this directory.
        temp = TempPathFor(target);
        // O_EXCL and O_NOFOLLOW refuse any existing file or link at temp; m.mode is reduced by the
        // umask.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, m.mode);
        if (fd >= 0)
            ::flock(fd, LOCK_EX);
        if (fd < 0)
            return fail(UE_WRITE, "Cannot write in " + targetDir + ": " + std::strerror(errno), m.name);
    }
    // Closes and removes the temporary file after any failure. In test mode fd stays -1, so it
    // does nothing.
    auto discard = [&]() {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
        }
    };

    // In test mode the data is still read in full and counted; only the write is left out.
    zip_file_t* file = (m_c.decrypt && m_c.decryptCode)
                           ? zip_fopen_index_encrypted(archive, m.index, 0, m_c.decryptCode)
                           : zip_fopen_index(archive, m.index, 0);
    if (!file) {
        discard();
        return fail(UE_DAMAGED, std::string("Cannot read member ") + m.name + ": " + zip_strerror(archive),
                    m.name);
    }
    zip_uint64_t memberDone = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
        if (got < 0) {
            const std::string why = zip_file_strerror(file);
            zip_fclose(file);
            discard();
            return fail(UE_DAMAGED, "Damaged member " + m.name + ": " + why, m.name);
        }
        if (got == 0)
            break;
        if (m.hasSize && memberDone + static_cast<zip_uint64_t>(got) > m.size) {
            // More data than the member declares: a lie about its size stops here.
            zip_fclose(file);
            discard();
            return fail(UE_DAMAGED, "Damaged member " + m.name + ": larger than its declared size", m.name);
        }
        if (fd >= 0) {
            if (!WriteAll(fd, std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
                const std::string why = std::strerror(errno);
                zip_fclose(file);
                discard();
                return fail(UE_WRITE, "Cannot write " + target + ": " + why, m.name);
            }
        }
        memberDone += static_cast<zip_uint64_t>(got);
        m_done += static_cast<zip_uint64_t>(got);
        // Overall percent across the selected members: m_done 500 of m_total 2000 gives 25. major
        // is called only when the value changes, and an m_total of 0 reads as 100.
        const int percent = m_total ? static_cast<int>(m_done * 100 / m_total) : 100;
        if (percent != m_lastPercent) {
            m_lastPercent = percent;
            if (major(m.base, percent)) {
                zip_fclose(file);
                discard();
                return UE_CANCEL;
            }
        }
    }
    // memberDone must equal m.size exactly, and zip_fclose must report no error on the member.
    if (zip_fclose(file) != 0 || memberDone != m.size) {
        discard();
        return fail(UE_DAMAGED, "Damaged member " + m.name, m.name);
    }
    if (fd >= 0) {
        if (::close(fd) != 0) {
            ::unlink(temp.c_str());
            return fail(UE_WRITE, "Cannot write " + target, m.name);
        }
        fd = -1;
        // Set on the temporary file before the rename, so the target appears with the member's
        // time.
        if (m.hasMtime) {
            struct utimbuf times
            {
                m.mtime, m.mtime
            };
            ::utime(temp.c_str(), &times);
        }
        // rename swaps the target in one step, so the target is either the old file or the
        // complete new one.
        if (::rename(temp.c_str(), target.c_str()) != 0) {
            const std::string why = std::strerror(errno);
            ::unlink(temp.c_str());
            return fail(UE_WRITE, "Cannot replace " + target + ": " + why, m.name);
        }
    }
    if (minor(m.base, 100))
        return UE_CANCEL;
    return UE_OK;
}

} // namespace

uint32_t DzRegisterObject(void* object)
{
    // A null object registers nothing and gives 0, the none handle.
    return object ? registerEntry({object, nullptr}) : 0;
}

uint32_t DzRegisterFunction(void (*function)())
{
    return function ? registerEntry({nullptr, function}) : 0;
}

void DzRelease(uint32_t handle)
{
    // Releasing an unknown or already released handle does nothing.
    std::lock_guard lock(g_handleMutex);
    g_handles.erase(handle);
}

void* DzObject(uint32_t handle)
{
    std::lock_guard lock(g_handleMutex);
    const auto it = g_handles.find(handle);
    return it == g_handles.end() ? nullptr : it->second.object;
}

void (*DzFunction(uint32_t handle))()
{
    std::lock_guard lock(g_handleMutex);
    const auto it = g_handles.find(handle);
    return it == g_handles.end() ? nullptr : it->second.function;
}

// Returns a pointer into memberName, so it lives as long as that text. dir\sub/a.txt gives a.txt,
// and a name ending in a separator gives an empty string.
const char* DunzipBaseName(const char* memberName)
{
    const char* base = memberName;
    for (const char* p = memberName; *p; ++p)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    return base;
}

int32_t dunzip(uint8_t* r)
{
    // The first field must hold the record size 142, or nothing else is read.
    if (!r || getField(r, 0) != static_cast<int32_t>(DunzipRecordSize))
        return UE_BADRECORD;
    Command c;
    c.action = getField(r, 4);
    // A handle of 0, or one already released, resolves to null.
    c.zipFile = static_cast<const char*>(DzObject(handleField(r, 8)));
    c.fileSpec = static_cast<const char*>(DzObject(handleField(r, 16)));
    c.indexOfItem = getField(r, 20);
    c.destination = static_cast<const char*>(DzObject(handleField(r, 24)));
    c.freshen = getField(r, 28) != 0;
    c.update = getField(r, 32) != 0;
    c.overwrite = getField(r, 36) != 0;
    c.test = getField(r, 44) != 0;
    c.noDirectoryNames = getField(r, 48) != 0;
    c.minor = functionOf<DunzipStatusCallback>(handleField(r, 60));
    c.minorComponent = DzObject(handleField(r, 64));
    c.major = functionOf<DunzipStatusCallback>(handleField(r, 68));
    c.majorComponent = DzObject(handleField(r, 72));
    // On input this is the room in the return string for UNZIP_GETITEMNAME; on output it is
    // overwritten with the result.
    c.returnCount = getField(r, 76);
    c.returnString = static_cast<char*>(DzObject(handleField(r, 80)));
    c.decrypt = getField(r, 92) != 0;
    c.decryptCode = static_cast<const char*>(DzObject(handleField(r, 96)));
    c.message = functionOf<DunzipMessageCallback>(handleField(r, 100));
    c.messageComponent = DzObject(handleField(r, 104));

    // An unknown action is refused before the archive is opened.
    if (c.action != UNZIP_COUNTALLZIPMEMBERS && c.action != UNZIP_TESTARCHIVE &&
        c.action != UNZIP_GETITEMNAME && c.action != UNZIP_EXTRACT)
        return UE_ACTION;
    if (!c.zipFile)
        return UE_BADRECORD;

    Extractor extractor(c);
    int error = 0;
    zip_t* archive = zip_open(c.zipFile, ZIP_RDONLY, &error);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const std::string why = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return extractor.fail(UE_OPEN, std::string("Cannot open archive ") + c.zipFile + ": " + why, {});
    }

    int32_t result = UE_OK;
    int32_t returnCount = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    switch (c.action) {
    case UNZIP_COUNTALLZIPMEMBERS:
        // The entry count is narrowed to 32 bits for the record.
        returnCount = static_cast<int32_t>(count);
        break;
    case UNZIP_GETITEMNAME:
        if (c.indexOfItem < 0 || c.indexOfItem >= count)
            result = UE_INDEX;
        else if (!c.returnString)
            result = UE_BADRECORD;
        else {
            const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(c.indexOfItem), 0);
            const std::string text = name ? name : "";
            // A negative or zero return count gives no room, so only the terminator is written.
            const std::size_t room = c.returnCount > 0 ? static_cast<std::size_t>(c.returnCount) : 0;
            const std::size_t n = std::min(room, text.size());
            std::memcpy(c.returnString, text.data(), n);
            c.returnString[n] = '\0';
            returnCount = static_cast<int32_t>(n);
        }
        break;
    case UNZIP_TESTARCHIVE:
    case UNZIP_EXTRACT: {
        // A copy, so UNZIP_TESTARCHIVE can force test mode without changing c.
        Command effective = c;
        if (c.action == UNZIP_TESTARCHIVE)
            effective.test = true;
        if (!effective.test && !effective.destination)
            result = UE_BADRECORD;
        else {
            // Temporary files a killed run left in the destination are removed before any new one
            // is made.
            if (!effective.test)
                RemoveStaleTempFiles(effective.destination);
            result = Extractor(effective).run(archive, returnCount);
        }
        break;
    }
    default:
        result = UE_ACTION;
    }
    zip_discard(archive);
    // Written even after a failure, so the caller sees how many members were handled before it
    // stopped.
    setField(r, 76, returnCount);
    return result;
}
