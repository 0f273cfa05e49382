/*
 * Reads and writes the DOZERA files of one directory. Each fixed name is resolved through
 * filePath, and readLines and writeLines do the file work, putting the path and the system reason
 * in m_error on failure. load, save and saveKeywords clear m_error and then call these in a fixed
 * order. The static helpers convert between the configuration lines and QuorraValues, and between
 * keyword text and lines, without touching files.
 */
#include "qracfg/QuorraConfig.h"

#include "common/Paths.h"
#include "common/Text.h"
#include "common/TextFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Indexed by QuorraList's value, so this order must match the enum's; it is also the order in
// which load reads the lists and save writes them.
constexpr std::array<const char*, QuorraListCount> kListNames = {
    "skiplevl.lst", "skipname.lst", "badname.lst", "badfrom.lst", "RegLevel.lst"};

// Index of a line (from 0) of the configuration.
constexpr std::size_t kTitle = 0;
constexpr std::size_t kPath = 1;
constexpr std::size_t kConfNum = 2;
constexpr std::size_t kDisplayName = 3;
constexpr std::size_t kDisplayTime = 4;
constexpr std::size_t kLocalBaud = 5;
constexpr std::size_t kFirstPath = 6;
constexpr std::size_t kNumDrops = 14;

bool FileExists(const std::string& path)
{
    struct stat st
    {
    };
    // Any successful stat counts, directories included; only a failing stat means missing.
    return ::stat(path.c_str(), &st) == 0;
}

// A file that exists without any write permission is read-only and is not replaced, even
// for a user whose rights would allow it. errno tells why when false.
bool MayReplace(const std::string& path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return true;
    // Only regular files are refused here; a missing path or a directory passes, and the write
    // reports those itself.
    if (S_ISREG(st.st_mode) && ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)) {
        errno = EACCES;
        return false;
    }
    return true;
}

std::string SystemError(int code)
{
    // A code of 0 means no call recorded a reason, so a fixed text is used instead of strerror(0).
    return code != 0 ? std::string(std::strerror(code)) : std::string("Unknown error");
}

} // namespace

QuorraConfig::QuorraConfig(std::string_view dir) : m_dir(WithTrailingBackslash(dir)) {}

const char* QuorraConfig::ListFileName(QuorraList list)
{
    return kListNames[static_cast<std::size_t>(list)];
}

const char* QuorraConfig::ListFileName(std::size_t index)
{
    // at() throws std::out_of_range for an index of 5 or more, unlike the QuorraList overload.
    return kListNames.at(index);
}

std::string QuorraConfig::filePath(std::string_view name) const
{
    return FindFileNoCase(m_dir, name);
}

std::vector<std::string> QuorraConfig::DefaultLines(const std::string& dir)
{
    std::vector<std::string> lines = {DefaultTitle, WithTrailingBackslash(dir), "0", "REALNAME", "TIMEOFF",
                                      "16800"};
    for (std::size_t i = 0; i < QuorraPathCount; ++i)
        lines.emplace_back("none");
    lines.emplace_back("5");
    const char* comments[] = {
        ";-----------------------------------------------",
        "Line 1: Title text placed at the top of the display files",
        "Line 2: Full path where DOZERA support files installed (*not* .WCX or .CFG)",
        "Line 3: Conference to place local messages to user",
        "Line 4: Use Real Name or User's Alias  [REALNAME / ALIAS]",
        "Line 5: Use Time Caller or Time Logged Off (TIMEON / TIMEOFF)",
        "Line 6: Substitute \"LOCAL\" baud rate text with? (local logins)",
        "Line 7: Location of header file (or NONE)",
        "Line 8: Location of footer file (or NONE)",
        "Line 9: Name/Location of single call ansi display file (NONE to skip)",
        "Line10: Name/Location of combined call ansi display file (NONE to skip)",
        "Line11: Name/Location of Dropped Carrier ansi display file (NONE to skip)",
        "Line12: Name/Location of single call html display file (NONE to skip)",
        "Line13: Name/Location of combined call html display file (NONE to skip)",
        "Line14: Name/Location of Dropped Carrier html display file (NONE to skip)",
        "Line15: Include callers that Drop Carrier > this value on the DC Display file",
    };
    for (const char* c : comments)
        lines.emplace_back(c);
    return lines;
}

bool QuorraConfig::IsRealName(std::string_view line4)
{
    return SameText(line4, "RealName");
}

bool QuorraConfig::IsTimeOn(std::string_view line5)
{
    return SameText(line5, "TIMEON");
}

std::string QuorraConfig::NoneWhenEmpty(std::string_view text)
{
    return text.empty() ? std::string("none") : std::string(text);
}

QuorraValues QuorraConfig::ValuesFromLines(const std::vector<std::string>& lines)
{
    QuorraValues v;
    // A short configuration yields QuorraValues' defaults instead of reading past the end.
    if (lines.size() < ConfigLines)
        return v;
    v.title = lines[kTitle];
    v.path = lines[kPath];
    v.confNum = lines[kConfNum];
    v.realName = IsRealName(lines[kDisplayName]);
    v.timeOn = IsTimeOn(lines[kDisplayTime]);
    for (std::size_t i = 0; i < QuorraPathCount; ++i)
        v.paths[i] = lines[kFirstPath + i];
    v.numDrops = lines[kNumDrops];
    return v;
}

std::vector<std::string> QuorraConfig::LinesForSave(const std::vector<std::string>& loaded,
                                                    const QuorraValues& values)
{
    // Padding with empty strings keeps the fifteen assignments in range; loaded lines after 15,
    // such as the comment block, are copied unchanged.
    std::vector<std::string> lines = loaded;
    if (lines.size() < ConfigLines)
        lines.resize(ConfigLines);
    lines[kTitle] = values.title;
    lines[kPath] = values.path;
    lines[kConfNum] = values.confNum;
    lines[kDisplayName] = values.realName ? "REALNAME" : "ALIAS";
    lines[kDisplayTime] = values.timeOn ? "TIMEON" : "TIMEOFF";
    lines[kLocalBaud] = "LOCAL";
    for (std::size_t i = 0; i < QuorraPathCount; ++i)
        lines[kFirstPath + i] = NoneWhenEmpty(values.paths[i]);
    lines[kNumDrops] = values.numDrops;
    return lines;
}

std::vector<std::string> QuorraConfig::SplitText(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::size_t len = end - start;
        // Only a CR directly before the break is dropped: "a\r\nb" gives "a" and "b".
        if (len > 0 && text[start + len - 1] == '\r')
            --len;
        lines.emplace_back(text.substr(start, len));
        // After a final '\n', start equals the size and the loop ends, so "a\n" gives one line and
        // "" gives none.
        start = end + 1;
    }
    return lines;
}

std::string QuorraConfig::JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    // No break follows the last line, so a trailing empty line does not survive a JoinLines and
    // SplitText round trip.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    return text;
}

bool QuorraConfig::readLines(std::string_view name, std::vector<std::string>& lines)
{
    const std::string path = filePath(name);
    // Reset so that a failure which sets no code is not blamed on an earlier one.
    errno = 0;
    if (!ReadTextLines(path, lines)) {
        struct stat st
        {
        };
        // When the read failed without a code and the path is a directory, EISDIR supplies a
        // reason for the message.
        if (errno == 0 && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            errno = EISDIR;
        m_error = "Cannot open file \"" + path + "\". " + SystemError(errno);
        return false;
    }
    return true;
}

bool QuorraConfig::writeLines(std::string_view name, const std::vector<std::string>& lines)
{
    const std::string path = filePath(name);
    errno = 0;
    // MayReplace runs first, so a read-only file is refused before WriteTextLines is called, and
    // its EACCES names the reason.
    if (!MayReplace(path) || !WriteTextLines(path, lines)) {
        m_error = "Cannot create file \"" + path + "\". " + SystemError(errno);
        return false;
    }
    return true;
}

bool QuorraConfig::load(QuorraFiles& files)
{
    m_error.clear();
    // A missing dozera.cfg is created from the defaults first, so a first run reads back those
    // values and comments.
    if (!FileExists(filePath(ConfigName)) && !writeLines(ConfigName, DefaultLines(m_dir)))
        return false;

    // A missing Keywords.lst is no error; keywords then keeps whatever it held before.
    files.hasKeywords = FileExists(filePath(KeywordsName));
    if (files.hasKeywords) {
        std::vector<std::string> lines;
        if (!readLines(KeywordsName, lines))
            return false;
        files.keywords = JoinLines(lines);
    }

    if (!readLines(ConfigName, files.config))
        return false;
    // A 12-line file fails here with "holds 12 lines; 15 are needed."
    if (files.config.size() < ConfigLines) {
        m_error = "\"" + filePath(ConfigName) + "\" holds " +
                  IntText(static_cast<int64_t>(files.config.size())) + " lines; " + IntText(ConfigLines) +
                  " are needed.";
        return false;
    }

    for (std::size_t i = 0; i < QuorraListCount; ++i) {
        // Cleared first, so a missing list file loads as empty instead of keeping an earlier
        // load's lines.
        files.lists[i].clear();
        if (FileExists(filePath(kListNames[i])) && !readLines(kListNames[i], files.lists[i]))
            return false;
    }
    return true;
}

bool QuorraConfig::save(const std::vector<std::string>& loaded, const QuorraValues& values,
                        const QuorraLists& lists)
{
    m_error.clear();
    // dozera.cfg goes first, so a failure there leaves every list file untouched.
    if (!writeLines(ConfigName, LinesForSave(loaded, values)))
        return false;
    for (std::size_t i = 0; i < QuorraListCount; ++i)
        if (!writeLines(kListNames[i], lists[i]))
            return false;
    return true;
}

bool QuorraConfig::saveKeywords(std::string_view text)
{
    m_error.clear();
    // A trailing break in the text adds no empty last line to the file.
    return writeLines(KeywordsName, SplitText(text));
}
