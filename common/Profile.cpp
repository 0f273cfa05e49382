#include "common/Profile.h"

#include "common/AtomicFile.h"
#include "common/Cp1252.h"
#include "common/FileIo.h"
#include "common/Text.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <ctime>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// How the file's text is stored. Files with a byte-order mark are kept in their Unicode form
// (held as UTF-8 in memory) and written back with the same mark; others are Windows-1252
// bytes, held and written as they stand.
enum class Encoding
{
    Ansi,
    Utf8,
    Utf16Le,
    Utf16Be,
};

// One line of a section: a key line (name=value) or any other non-blank line (comment, a
// line without "="), kept whole in name so that it is written back where it stood.
struct Entry
{
    std::string name;
    std::string value;
    bool hasValue = false;
};

struct Section
{
    std::string name;
    bool hasHeader = true; // false only for the lines before the first header
    std::vector<Entry> entries;
};

enum class LoadResult
{
    Missing,
    Loaded,
    Failed,
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a';
}

std::string_view TrimLeft(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s)
{
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view Trim(std::string_view s)
{
    return TrimRight(TrimLeft(s));
}

// One pair of matching quotes (" or ') around a text is removed.
std::string_view StripQuotes(std::string_view s)
{
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 to UTF-8; an unpaired surrogate is kept as its own three-byte form so that it
// survives a rewrite.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    std::vector<uint16_t> units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<uint16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0));
    }
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        uint32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
            ++i;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::string Utf8ToUtf16(std::string_view text, bool bigEndian)
{
    std::string out;
    out.reserve(text.size() * 2);
    auto put = [&](uint32_t unit) {
        const auto hi = static_cast<char>((unit >> 8) & 0xFF);
        const auto lo = static_cast<char>(unit & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        uint32_t cp = b;
        if (b >= 0xF0 && b <= 0xF7) {
            extra = 3;
            cp = b & 0x07u;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0Fu;
        } else if (b >= 0xC0 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1Fu;
        } else if (b >= 0x80) {
            extra = -1;
        }
        bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto cb = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cb & 0xC0) != 0x80)
                valid = false;
            else
                cp = (cp << 6) | (cb & 0x3Fu);
        }
        if (!valid) {
            put(0xFFFD);
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// The bytes of the profile files read lately, so that a program reading many keys one by one
// reads each file once. An entry serves while the file's stamp (device, inode, size,
// modification and change time to the nanosecond) stays the same. A file modified or changed
// less than RacyMargin (one second, the coarsest clock of the usual file systems) before it was
// read could change again within the same tick of the file system's clock without changing its
// stamp: such a reading is not kept, and the file is read again next time.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec mtime{};
    timespec ctime{};

    static FileStamp Of(const struct stat& st)
    {
        return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const FileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

struct CachedFile
{
    std::string path;
    FileStamp stamp;
    std::string bytes;
};

constexpr int64_t RacyMarginNs = 1'000'000'000;
constexpr std::size_t MaxCachedFiles = 8;
constexpr off_t MaxCachedSize = 1 << 20;

std::mutex g_cacheMutex;
std::vector<CachedFile> g_cache; // the most recently used last
std::atomic<uint64_t> g_fileReads{0};

int64_t Nanoseconds(const timespec& t)
{
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void ForgetCached(const std::string& file)
{
    std::lock_guard lock(g_cacheMutex);
    std::erase_if(g_cache, [&](const CachedFile& c) { return c.path == file; });
}

LoadResult ReadProfileBytes(const std::string& file, std::string& bytes)
{
    struct stat st{};
    if (::stat(file.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? LoadResult::Missing : LoadResult::Failed;
    if (S_ISDIR(st.st_mode))
        return LoadResult::Failed;
    {
        std::lock_guard lock(g_cacheMutex);
        for (auto it = g_cache.begin(); it != g_cache.end(); ++it) {
            if (it->path == file && it->stamp == FileStamp::Of(st)) {
                bytes = it->bytes;
                std::rotate(it, it + 1, g_cache.end());
                return LoadResult::Loaded;
            }
        }
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? LoadResult::Missing : LoadResult::Failed;
    UniqueFd closer(fd);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
        return LoadResult::Failed;
    ++g_fileReads;
    if (!ReadToEnd(fd, bytes))
        return LoadResult::Failed;
    struct stat after{};
    const bool steady = ::fstat(fd, &after) == 0 && FileStamp::Of(after) == FileStamp::Of(st);
    const bool racy = Nanoseconds(now) - std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)) < RacyMarginNs;
    ForgetCached(file);
    if (steady && !racy && S_ISREG(st.st_mode) && st.st_size <= MaxCachedSize &&
        static_cast<off_t>(bytes.size()) == st.st_size) {
        std::lock_guard lock(g_cacheMutex);
        if (g_cache.size() >= MaxCachedFiles)
            g_cache.erase(g_cache.begin());
        g_cache.push_back(CachedFile{file, FileStamp::Of(st), bytes});
    }
    return LoadResult::Loaded;
}

class Profile
{
public:
    Profile() { m_sections.push_back(Section{"", false, {}}); }

    LoadResult load(const std::string& file)
    {
        std::string bytes;
        const LoadResult result = ReadProfileBytes(file, bytes);
        if (result == LoadResult::Loaded)
            parse(decode(bytes));
        return result;
    }

    std::string serialize() const
    {
        std::string text;
        for (const Section& s : m_sections) {
            if (s.hasHeader)
                text += "[" + s.name + "]\r\n";
            for (const Entry& e : s.entries) {
                text += e.name;
                if (e.hasValue)
                    text += "=" + e.value;
                text += "\r\n";
            }
        }
        return encode(text);
    }

    // Texts of the callers are Windows-1252; these convert to and from the file's own form.
    std::string toAnsi(std::string_view held) const
    {
        return m_encoding == Encoding::Ansi ? std::string(held) : Utf8ToCp1252(held);
    }
    std::string fromAnsi(std::string_view ansi) const
    {
        return m_encoding == Encoding::Ansi ? std::string(ansi) : Cp1252ToUtf8(ansi);
    }

    // query is a trimmed Windows-1252 name.
    bool matches(std::string_view held, std::string_view query) const
    {
        if (m_encoding == Encoding::Ansi)
            return SameText(held, query);
        const std::string ansi = Utf8ToCp1252(held);
        // A name with characters that have no Windows-1252 form cannot be asked for.
        return Cp1252ToUtf8(ansi) == held && SameText(ansi, query);
    }

    // The first section of that name (the first of duplicates wins).
    Section* findSection(const char* name)
    {
        const std::string_view query = Trim(name);
        for (Section& s : m_sections) {
            if (matches(s.name, query))
                return &s;
        }
        return nullptr;
    }

    std::vector<Entry>::iterator findEntry(Section& section, const char* name)
    {
        const std::string_view query = Trim(name);
        for (auto it = section.entries.begin(); it != section.entries.end(); ++it) {
            if (matches(it->name, query))
                return it;
        }
        return section.entries.end();
    }

    std::vector<Section>& sections() { return m_sections; }

private:
    std::string decode(const std::string& bytes)
    {
        const auto starts = [&](std::string_view mark) { return bytes.compare(0, mark.size(), mark) == 0; };
        if (starts("\xEF\xBB\xBF")) {
            m_encoding = Encoding::Utf8;
            return bytes.substr(3);
        }
        if (starts("\xFF\xFE")) {
            m_encoding = Encoding::Utf16Le;
            return Utf16ToUtf8(std::string_view(bytes).substr(2), false);
        }
        if (starts("\xFE\xFF")) {
            m_encoding = Encoding::Utf16Be;
            return Utf16ToUtf8(std::string_view(bytes).substr(2), true);
        }
        m_encoding = Encoding::Ansi;
        return bytes;
    }

    std::string encode(const std::string& text) const
    {
        switch (m_encoding) {
        case Encoding::Utf8: return "\xEF\xBB\xBF" + text;
        case Encoding::Utf16Le: return "\xFF\xFE" + Utf8ToUtf16(text, false);
        case Encoding::Utf16Be: return "\xFE\xFF" + Utf8ToUtf16(text, true);
        case Encoding::Ansi: break;
        }
        // A single-byte file whose first line now begins with the bytes of a byte-order mark
        // (it was " \xEF\xBB\xBF", trimmed) would be read as another encoding next time: a
        // blank line first keeps it single-byte, and blank lines mean nothing to the reader.
        for (std::string_view mark : {std::string_view("\xEF\xBB\xBF"), std::string_view("\xFF\xFE"),
                                      std::string_view("\xFE\xFF")})
            if (text.compare(0, mark.size(), mark) == 0)
                return "\r\n" + text;
        return text;
    }

    void parse(std::string_view text)
    {
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find_first_of("\r\n", pos);
            if (end == std::string_view::npos)
                end = text.size();
            parseLine(text.substr(pos, end - pos));
            pos = end;
            if (pos < text.size() && text[pos] == '\r')
                ++pos;
            if (pos < text.size() && text[pos] == '\n')
                ++pos;
        }
    }

    void parseLine(std::string_view raw)
    {
        const std::string_view line = Trim(raw);
        if (line.empty())
            return; // blank lines are not kept
        if (line.front() == '[') {
            const std::size_t close = line.rfind(']');
            if (close != std::string_view::npos) {
                m_sections.push_back(Section{std::string(Trim(line.substr(1, close - 1))), true, {}});
                return;
            }
        }
        Entry e;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            e.name = line;
        } else {
            e.name = TrimRight(line.substr(0, eq));
            e.value = TrimLeft(line.substr(eq + 1));
            e.hasValue = true;
        }
        m_sections.back().entries.push_back(std::move(e));
    }

    Encoding m_encoding = Encoding::Ansi;
    std::vector<Section> m_sections; // [0]: the lines before the first header
};

uint32_t CopyText(std::string_view text, char* buffer, uint32_t size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<uint32_t>(n);
}

// Names, each ending with NUL, then one more NUL. A list that does not fit is cut to
// size - 2 characters, still ending with two NULs, and size - 2 is returned.
uint32_t CopyList(const std::vector<std::string>& names, char* buffer, uint32_t size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    std::string all;
    for (const std::string& n : names) {
        all += n;
        all += '\0';
    }
    if (all.size() < size) {
        std::memcpy(buffer, all.data(), all.size());
        buffer[all.size()] = '\0';
        if (all.size() + 1 < size)
            buffer[all.size() + 1] = '\0';
        return static_cast<uint32_t>(all.size());
    }
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    const uint32_t n = size - 2;
    std::memcpy(buffer, all.data(), n);
    buffer[n] = '\0';
    buffer[n + 1] = '\0';
    return n;
}

// The default: trailing blanks dropped, then one pair of quotes removed.
uint32_t CopyDefault(const char* def, char* buffer, uint32_t size)
{
    return CopyText(StripQuotes(TrimRight(def != nullptr ? def : "")), buffer, size);
}

// The value of a key line as the read calls give it; nothing when there is no such key line.
std::optional<std::string> FindValue(Profile& profile, const char* section, const char* key)
{
    Section* s = profile.findSection(section);
    if (s == nullptr)
        return std::nullopt;
    const auto it = profile.findEntry(*s, key);
    if (it == s->entries.end() || !it->hasValue)
        return std::nullopt;
    return std::string(StripQuotes(profile.toAnsi(it->value)));
}

// GetPrivateProfileInt's reading: blanks, a sign, "0x" / "0o" / "0b" (lower case only), then
// digits up to the first that does not belong; wraps around at 32 bits.
uint32_t ParseProfileInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t base = 10;
    if (i + 1 < text.size() && text[i] == '0') {
        switch (text[i + 1]) {
        case 'x': base = 16; break;
        case 'o': base = 8; break;
        case 'b': base = 2; break;
        default: break;
        }
        if (base != 10)
            i += 2;
    }
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            break;
        if (digit >= base)
            break;
        value = value * base + digit;
    }
    return negative ? 0u - value : value;
}

// Writes the whole file through a temporary file beside it that is renamed into place, so
// that a failed write leaves the old file as it was. A symbolic link is followed, so the link
// stays and its target is replaced.
bool SaveFile(const std::string& file, const std::string& bytes)
{
    std::error_code ec;
    fs::path target(file);
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const fs::path resolved = fs::weakly_canonical(target, ec);
        if (ec)
            return false;
        target = resolved;
    }
    struct stat old = {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && ::access(target.c_str(), W_OK) != 0)
        return false; // a read-only file stays as it is

    AtomicFileWriter out;
    if (!out.open(TempPathFor(target.string()), 0666))
        return false;
    bool ok = true;
    if (existed) {
        ok = ::fchmod(out.fd(), old.st_mode & 07777) == 0;
        if (ok && ::fchown(out.fd(), old.st_uid, old.st_gid) != 0) {
            // Only the owner's group may change without privileges; the mode still holds.
        }
    }
    ForgetCached(file);
    ForgetCached(target.string());
    return ok && out.writeAll(bytes) && out.commit(target.string());
}

} // namespace

uint32_t ProfileGetString(const char* section, const char* key, const char* def, char* buffer,
                          uint32_t size, const std::string& file)
{
    Profile profile;
    profile.load(file); // a file that cannot be read reads as an empty one
    if (section == nullptr) {
        std::vector<std::string> names;
        for (const Section& s : profile.sections()) {
            if (!s.name.empty())
                names.push_back(profile.toAnsi(s.name));
        }
        return CopyList(names, buffer, size);
    }
    if (key == nullptr) {
        std::vector<std::string> names;
        if (const Section* s = profile.findSection(section)) {
            for (const Entry& e : s->entries) {
                if (e.hasValue && !e.name.empty() && e.name.front() != ';')
                    names.push_back(profile.toAnsi(e.name));
            }
        }
        if (names.empty()) {
            // The default, ended like a list of one name where it fits.
            const uint32_t n = CopyDefault(def, buffer, size);
            if (n > 0 && n + 1 < size)
                buffer[n + 1] = '\0';
            return n;
        }
        return CopyList(names, buffer, size);
    }
    if (const auto value = FindValue(profile, section, key))
        return CopyText(*value, buffer, size);
    return CopyDefault(def, buffer, size);
}

uint32_t ProfileGetInt(const char* section, const char* key, int32_t def, const std::string& file)
{
    if (section == nullptr || key == nullptr)
        return static_cast<uint32_t>(def);
    Profile profile;
    profile.load(file);
    const auto value = FindValue(profile, section, key);
    if (!value || value->empty())
        return static_cast<uint32_t>(def);
    return ParseProfileInt(*value);
}

namespace {

// One WritePrivateProfileString change on a loaded profile; true when the profile changed.
bool ApplyWrite(Profile& profile, const char* section, const char* key, const char* value)
{
    bool changed = false;
    Section* s = profile.findSection(section);
    auto& sections = profile.sections();
    if (key == nullptr) {
        if (s != nullptr) {
            if (s == &sections.front()) {
                changed = !s->entries.empty();
                s->entries.clear();
            } else {
                sections.erase(sections.begin() + (s - sections.data()));
                changed = true;
            }
        }
    } else if (value == nullptr) {
        if (s != nullptr) {
            const auto it = profile.findEntry(*s, key);
            if (it != s->entries.end()) {
                s->entries.erase(it);
                changed = true;
            }
        }
    } else {
        // New names and values lose their leading blanks; a key that exists keeps its spelling.
        const std::string held = profile.fromAnsi(TrimLeft(value));
        Entry fresh{profile.fromAnsi(TrimLeft(key)), held, true};
        if (s == nullptr) {
            sections.push_back(Section{profile.fromAnsi(TrimLeft(section)), true, {std::move(fresh)}});
            changed = true;
        } else {
            const auto it = profile.findEntry(*s, key);
            if (it == s->entries.end()) {
                s->entries.push_back(std::move(fresh));
                changed = true;
            } else if (!it->hasValue || it->value != held) {
                it->value = held;
                it->hasValue = true;
                changed = true;
            }
        }
    }
    return changed;
}

} // namespace

bool ProfileWriteString(const char* section, const char* key, const char* value, const std::string& file)
{
    if (section == nullptr)
        return false;
    Profile profile;
    if (profile.load(file) == LoadResult::Failed)
        return false; // never replace a file that could not be read
    if (!ApplyWrite(profile, section, key, value))
        return true;
    return SaveFile(file, profile.serialize());
}

bool WriteProfileStrings(const std::string& file, const std::vector<ProfileEntry>& entries)
{
    Profile profile;
    if (profile.load(file) == LoadResult::Failed)
        return false;
    bool changed = false;
    for (const auto& e : entries)
        changed = ApplyWrite(profile, e.section.c_str(), e.key.c_str(), e.value.c_str()) || changed;
    return !changed || SaveFile(file, profile.serialize());
}

std::string ReadProfileString(const std::string& file, const std::string& section, const std::string& key,
                              const std::string& def)
{
    char buffer[1024];
    const uint32_t n = ProfileGetString(section.c_str(), key.c_str(), def.c_str(), buffer, sizeof buffer, file);
    return std::string(buffer, n);
}

int32_t ReadProfileInt(const std::string& file, const std::string& section, const std::string& key, int32_t def)
{
    return static_cast<int32_t>(ProfileGetInt(section.c_str(), key.c_str(), def, file));
}

bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value)
{
    return ProfileWriteString(section.c_str(), key.c_str(), value.c_str(), file);
}

uint64_t ProfileFileReads()
{
    return g_fileReads.load();
}
