/*
 * Builds throwaway installer packages and a scripted SetupUi for the setup tests. TestPackage owns
 * a TempDir and lays out a setup directory holding install.ini, the macro and file databases
 * (fixed-size records made by MakeMacro and MakeFile) and pkg.zip, plus a home directory. Zips
 * come from libzip through WriteZipMembers, or are assembled byte by byte in WriteZipDeclaringSize
 * when the declared size must disagree with the data. ScriptedSetupUi answers each prompt from its
 * own queue and logs what it was asked, so a test can check the dialog sequence afterwards.
 */
#include "SetupFixture.h"

#include "common/RecordFile.h"

#include <zip.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <list>
#include <sstream>
#include <stdexcept>

#include <sys/stat.h>

TempDir::TempDir()
{
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs the writable buffer from the
    // non-const data().
    std::string pattern = (fs::temp_directory_path() / "kvsetup-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Owner permissions are restored first so remove_all can enter directories a test made
    // read-only. The error_code overloads keep the destructor from throwing.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

mode_t ModeOf(const fs::path& path)
{
    struct stat st
    {
    };
    // The mask keeps the setuid, setgid and sticky bits as well as rwx. For example, 0100755 gives
    // 0755.
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777;
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    // Missing parent directories are created, so callers can write into paths that do not exist
    // yet.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

MacroRecord MakeMacro(int number, const MacroSpec& spec)
{
    MacroRecord r;
    r.setNumber(number);
    // Bytes the installer never reads: a pattern the tests look for afterwards.
    for (std::size_t i = 4; i < 12; ++i)
        r.bytes[i] = static_cast<uint8_t>(0xA0 + i);
    r.setRelative(spec.relative);
    r.setAsk(spec.ask);
    r.setMustExist(spec.mustExist);
    r.setName(spec.name);
    r.setDirectory(spec.directory);
    r.setNotes(spec.notes);
    return r;
}

FileRecord MakeFile(const FileSpec& spec)
{
    FileRecord r;
    r.bytes[0] = 0x5A;
    r.setCopyMode(spec.copyMode);
    r.setTarget1(spec.target1);
    r.setTarget2(spec.target2);
    r.setFileName(spec.fileName);
    return r;
}

void WriteZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& members)
{
    std::vector<ZipMember> all;
    for (const auto& [name, contents] : members)
        all.push_back({name, contents, std::nullopt, std::nullopt});
    WriteZipMembers(path, all);
}

void WriteZipMembers(const fs::path& path, const std::vector<ZipMember>& members)
{
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        throw std::runtime_error("zip_open");
    // zip_source_buffer with freep 0 does not copy, and libzip reads the data only at zip_close. A
    // list keeps each string at a fixed address as more are appended, which a vector would not.
    std::list<std::string> keep;
    for (const ZipMember& m : members) {
        keep.push_back(m.contents);
        zip_source_t* src = zip_source_buffer(za, keep.back().data(), keep.back().size(), 0);
        const zip_int64_t index =
            src ? zip_file_add(za, m.name.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE) : -1;
        if (index < 0)
            throw std::runtime_error("zip_file_add " + m.name);
        const auto i = static_cast<zip_uint64_t>(index);
        // The Unix mode goes in the high 16 bits of the external attributes. For example, 0100755
        // is stored as 0100755 << 16.
        if (m.unixMode && zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, *m.unixMode << 16) != 0)
            throw std::runtime_error("zip_file_set_external_attributes " + m.name);
        if (m.mtime && zip_file_set_mtime(za, i, *m.mtime, 0) != 0)
            throw std::runtime_error("zip_file_set_mtime " + m.name);
    }
    if (zip_close(za) != 0)
        throw std::runtime_error("zip_close");
}

namespace {
void put16(std::string& s, uint32_t v)
{
    // Little-endian, as zip requires. For example, put32 of 0x04034b50 emits the bytes 50 4b 03
    // 04.
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
void put64(std::string& s, uint64_t v)
{
    put32(s, static_cast<uint32_t>(v));
    put32(s, static_cast<uint32_t>(v >> 32));
}

uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
} // namespace

void WriteZipDeclaringSize(const fs::path& path, const std::string& name, const std::string& contents,
                           uint64_t declaredSize)
{
    const uint32_t crc = Crc32(contents);
    const uint32_t dosTime = 0, dosDate = (41u << 9) | (1u << 5) | 1u; // 1 January 2021
    std::string zip64;                                                 // sizes of the Zip64 field
    // Zip64 extra field: id 1, a 16-byte body, the uncompressed size (declaredSize) and then the
    // compressed size (the real length, since the data is stored).
    put16(zip64, 0x0001);
    put16(zip64, 16);
    put64(zip64, declaredSize);
    put64(zip64, contents.size());

    std::string out;
    put32(out, 0x04034b50); // local header
    // Version 45 is the one readers expect for Zip64 entries.
    put16(out, 45);
    put16(out, 0);
    put16(out, 0); // stored
    put16(out, dosTime);
    put16(out, dosDate);
    put32(out, crc);
    // Both 32-bit sizes are 0xFFFFFFFF, which sends readers to the Zip64 field for the real
    // values.
    put32(out, 0xFFFFFFFF);
    put32(out, 0xFFFFFFFF);
    put16(out, static_cast<uint32_t>(name.size()));
    put16(out, static_cast<uint32_t>(zip64.size()));
    out += name + zip64 + contents;

    // The central directory starts right after the single member's data. Its offset is recorded
    // here for the end record.
    const auto central = static_cast<uint32_t>(out.size());
    put32(out, 0x02014b50); // central directory header
    // High byte 3 marks the entry as made on Unix, so the external attributes below are read as
    // mode 0100644.
    put16(out, (3u << 8) | 45u);
    put16(out, 45);
    put16(out, 0);
    put16(out, 0);
    put16(out, dosTime);
    put16(out, dosDate);
    put32(out, crc);
    put32(out, 0xFFFFFFFF);
    put32(out, 0xFFFFFFFF);
    put16(out, static_cast<uint32_t>(name.size()));
    put16(out, static_cast<uint32_t>(zip64.size()));
    put16(out, 0);              // comment
    put16(out, 0);              // disk
    put16(out, 0);              // internal attributes
    put32(out, 0100644u << 16); // external attributes
    // The only local header sits at offset 0.
    put32(out, 0);              // local header offset
    out += name + zip64;
    const auto centralSize = static_cast<uint32_t>(out.size()) - central;

    put32(out, 0x06054b50); // end of central directory
    put16(out, 0);
    put16(out, 0);
    // One entry on this disk and one in total.
    put16(out, 1);
    put16(out, 1);
    put32(out, centralSize);
    put32(out, central);
    put16(out, 0);
    WriteAll(path, out);
}

time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies on that date.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TestPackage::TestPackage()
{
    fs::create_directories(setupDir());
    fs::create_directories(home());
}

void TestPackage::writeIni(const std::map<std::string, std::string>& keys)
{
    // Keys passed in override these defaults. std::map writes every key in sorted order, with CRLF
    // line endings.
    std::map<std::string, std::string> all = {{"MacroDB", "pkg.mac"}, {"FileDB", "pkg.fil"}};
    for (const auto& [k, v] : keys)
        all[k] = v;
    std::string text = "[Project]\r\n";
    for (const auto& [k, v] : all)
        text += k + "=" + v + "\r\n";
    WriteAll(setupDir() / "install.ini", text);
}

void TestPackage::writeMacros(const std::vector<MacroSpec>& macros)
{
    std::string bytes;
    int n = 0;
    for (const MacroSpec& m : macros) {
        // Records are numbered from 1 in list order and written back to back.
        const MacroRecord r = MakeMacro(++n, m);
        bytes.append(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
    }
    WriteAll(macroDB(), bytes);
}

void TestPackage::writeFiles(const std::vector<FileSpec>& files)
{
    std::string bytes;
    for (const FileSpec& f : files) {
        const FileRecord r = MakeFile(f);
        bytes.append(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
    }
    WriteAll(fileDB(), bytes);
}

void TestPackage::writeArchive(const std::vector<std::pair<std::string, std::string>>& members)
{
    WriteZip(archive(), members);
}

void TestPackage::writeArchiveMembers(const std::vector<ZipMember>& members)
{
    WriteZipMembers(archive(), members);
}

std::vector<UnFileRecord> TestPackage::uninstallRecords() const
{
    std::vector<UnFileRecord> records;
    const TUnFileData data(uninstallFile().string(), {});
    // Records are 1-based, from 1 through RecordCount().
    for (int n = 1; n <= data.RecordCount(); ++n) {
        UnFileRecord r;
        data.GetRecord(n, r);
        records.push_back(r);
    }
    return records;
}

MacroRecord TestPackage::macro(int n) const
{
    MacroRecord r;
    // Reads record n, using MacroRecord::Size as the record length.
    RecordFile(macroDB().string(), MacroRecord::Size).read(n, r.bytes.data());
    return r;
}

bool ScriptedSetupUi::askYesNo(const std::string& text)
{
    questions.push_back(text);
    // Every prompt is logged before its answer is taken, so questions also holds those answered by
    // the default.
    if (yesNo.empty())
        return false;
    const bool answer = yesNo.front();
    yesNo.pop_front();
    return answer;
}

bool ScriptedSetupUi::showInfoWindow(const InfoWindowArgs& args)
{
    infoWindows.push_back(args);
    return infoAnswer;
}

bool ScriptedSetupUi::showDirectoryPage(const DirectoryPageArgs& args, std::string& directory)
{
    pageButtons.push_back(args.confirmText);
    // The directory is logged as offered, before any scripted answer replaces it.
    pageDirectories.push_back(directory);
    pageNotes.push_back(args.notesFile);
    if (pages.empty())
        return true;
    const PageAnswer answer = pages.front();
    pages.pop_front();
    // An answer without a directory leaves the offered one unchanged.
    if (answer.directory)
        directory = *answer.directory;
    return answer.confirm;
}

AskForDirAnswer ScriptedSetupUi::askForDir(const std::string& directory)
{
    askedForDir.push_back(directory);
    if (askForDirAnswers.empty())
        return AskForDirAnswer::Create;
    const AskForDirAnswer answer = askForDirAnswers.front();
    askForDirAnswers.pop_front();
    return answer;
}

bool ScriptedSetupUi::chooseDirectory(std::string& directory)
{
    chooserStarts.push_back(directory);
    if (chooserAnswers.empty())
        return false;
    const std::optional<std::string> answer = chooserAnswers.front();
    chooserAnswers.pop_front();
    // A nullopt entry is consumed and acts as Cancel, leaving directory unchanged.
    if (!answer)
        return false;
    directory = *answer;
    return true;
}

bool ScriptedSetupUi::askReplace(const std::string& existingFile, const std::string& newFile)
{
    replaceAsked.emplace_back(existingFile, newFile);
    if (replaceAnswers.empty())
        return false;
    const bool answer = replaceAnswers.front();
    replaceAnswers.pop_front();
    return answer;
}

bool ScriptedSetupUi::runProgress(int, const std::function<bool()>& work)
{
    ++progressShown;
    labels.push_back("Preparing...");
    // The work runs synchronously within this call, and the file count is ignored.
    const bool completed = work();
    if (!completed)
        infos.push_back("Installation Aborted");
    return completed;
}
