#include "SetupFixture.h"

#include "common/RecordFile.h"

#include <zip.h>

#include <cstdlib>
#include <fstream>
#include <list>
#include <sstream>
#include <stdexcept>

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "kvsetup-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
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

void WriteAll(const fs::path& path, const std::string& bytes)
{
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
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        throw std::runtime_error("zip_open");
    std::list<std::string> keep;
    for (const auto& [name, contents] : members) {
        keep.push_back(contents);
        zip_source_t* src = zip_source_buffer(za, keep.back().data(), keep.back().size(), 0);
        if (!src || zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE) < 0)
            throw std::runtime_error("zip_file_add " + name);
    }
    if (zip_close(za) != 0)
        throw std::runtime_error("zip_close");
}

TestPackage::TestPackage()
{
    fs::create_directories(setupDir());
    fs::create_directories(home());
}

void TestPackage::writeIni(const std::map<std::string, std::string>& keys)
{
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

std::vector<UnFileRecord> TestPackage::uninstallRecords() const
{
    std::vector<UnFileRecord> records;
    const TUnFileData data(uninstallFile().string(), {});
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
    RecordFile(macroDB().string(), MacroRecord::Size).read(n, r.bytes.data());
    return r;
}

bool ScriptedSetupUi::askYesNo(const std::string& text)
{
    questions.push_back(text);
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
    pageDirectories.push_back(directory);
    pageNotes.push_back(args.notesFile);
    if (pages.empty())
        return true;
    const PageAnswer answer = pages.front();
    pages.pop_front();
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
    const bool completed = work();
    if (!completed)
        infos.push_back("Installation Aborted");
    return completed;
}
