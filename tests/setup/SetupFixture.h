#pragma once
// Small installer packages for the tests: a setup directory with install.ini, a macro and a
// file database and a zip made here with libzip, a home directory for "C:\" paths, and a
// SetupUi that answers from scripts and records what it was shown.

#include "setup/FileData.h"
#include "setup/MacroData.h"
#include "setup/SetupUi.h"
#include "setup/UnFileData.h"

#include <deque>
#include <filesystem>
#include <map>
#include <optional>

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

std::string ReadAll(const fs::path& path);
// The permission bits of a file (07777 when it cannot be read).
mode_t ModeOf(const fs::path& path);
void WriteAll(const fs::path& path, const std::string& bytes);

struct MacroSpec
{
    MacroSpec(std::string n, std::string d, bool rel = false, bool a = false, bool must = false,
              std::string nt = {})
        : name(std::move(n)), directory(std::move(d)), relative(rel), ask(a), mustExist(must),
          notes(std::move(nt))
    {
    }
    std::string name;
    std::string directory;
    bool relative = false;
    bool ask = false;
    bool mustExist = false;
    std::string notes;
};

struct FileSpec
{
    std::string fileName;
    int32_t copyMode = 0;
    std::string target1;
    std::string target2;
};

MacroRecord MakeMacro(int number, const MacroSpec& spec);
FileRecord MakeFile(const FileSpec& spec);

// Writes a zip; members are (name, contents) and keep their names exactly.
void WriteZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& members);

// A member with the mode bits and the date a packer stored for it.
struct ZipMember
{
    std::string name;
    std::string contents;
    std::optional<uint32_t> unixMode; // st_mode bits, stored as Unix external attributes
    std::optional<time_t> mtime;      // stored as zip does, in local time with 2-second steps
};
void WriteZipMembers(const fs::path& path, const std::vector<ZipMember>& members);

// Writes by hand a zip of one stored member whose directory entry declares declaredSize
// bytes (in a Zip64 field) while only contents follows.
void WriteZipDeclaringSize(const fs::path& path, const std::string& name, const std::string& contents,
                           uint64_t declaredSize);

// The local time of a calendar date, as a packer on this machine stores it.
time_t LocalTime(int year, int month, int day, int hour, int minute, int second);

class TestPackage
{
public:
    TestPackage();
    fs::path setupDir() const { return m_temp.path() / "setup"; }
    fs::path home() const { return m_temp.path() / "home"; }
    std::string setupDirText() const { return setupDir().string() + "/"; }

    // install.ini with MacroDB=pkg.mac and FileDB=pkg.fil plus the given keys.
    void writeIni(const std::map<std::string, std::string>& keys = {});
    void writeMacros(const std::vector<MacroSpec>& macros);
    void writeFiles(const std::vector<FileSpec>& files);
    void writeArchive(const std::vector<std::pair<std::string, std::string>>& members);
    void writeArchiveMembers(const std::vector<ZipMember>& members);

    fs::path macroDB() const { return setupDir() / "pkg.mac"; }
    fs::path fileDB() const { return setupDir() / "pkg.fil"; }
    fs::path archive() const { return setupDir() / "pkg.zip"; }
    fs::path uninstallFile() const { return setupDir() / "pkg.uni"; }

    std::vector<UnFileRecord> uninstallRecords() const;
    MacroRecord macro(int n) const;

private:
    TempDir m_temp;
};

class ScriptedSetupUi : public SetupUi
{
public:
    struct PageAnswer
    {
        bool confirm = true;
        std::optional<std::string> directory; // the directory the user leaves on the page
    };

    // Scripts; an empty script answers: pages confirmed as shown, information accepted,
    // Yes/No and replace No, create-directory Create, chooser Cancel.
    bool infoAnswer = true;
    std::deque<PageAnswer> pages;
    std::deque<bool> yesNo;
    std::deque<AskForDirAnswer> askForDirAnswers;
    std::deque<std::optional<std::string>> chooserAnswers; // nullopt = Cancel
    std::deque<bool> replaceAnswers;

    // Records.
    std::vector<std::string> warnings, infos, questions, labels;
    std::vector<InfoWindowArgs> infoWindows;
    std::vector<std::string> pageButtons, pageDirectories, pageNotes;
    std::vector<std::string> askedForDir;
    std::vector<std::string> chooserStarts;
    std::vector<std::pair<std::string, std::string>> replaceAsked;
    int progressShown = 0;

    void showWarning(const std::string& text) override { warnings.push_back(text); }
    void showInfo(const std::string& text) override { infos.push_back(text); }
    bool askYesNo(const std::string& text) override;
    bool showInfoWindow(const InfoWindowArgs& args) override;
    bool showDirectoryPage(const DirectoryPageArgs& args, std::string& directory) override;
    AskForDirAnswer askForDir(const std::string& directory) override;
    bool chooseDirectory(std::string& directory) override;
    bool askReplace(const std::string& existingFile, const std::string& newFile) override;
    bool runProgress(int fileCount, const std::function<bool()>& work) override;
    void setLabel(const std::string& text) override { labels.push_back(text); }
    void setProgress(int, int) override {}
    void pause(int) override {}
};
