/*
 * Runs an installer package from its install.ini through copying files and handing off to the
 * installed program. Start reads install.ini, forms the package's file names from it, reopens the
 * macro, file and uninstall databases under those names and refuses names that would reach outside
 * the setup directory. Run then shows the information window and the directory pages, extracts the
 * archive into the setup directory, copies each file of the file database to its confirmed
 * directories, deletes the extracted copies and hands off to the main install directory.
 * DirectoryPages must run before CopyFiles and ApplicationDirectory, because it fills m_mainDir
 * and m_readyDirs. Log lines gathered before the install log starts wait in m_pendingLog.
 */
#include "setup/SetupRun.h"

#include "common/Paths.h"
#include "common/RecordFile.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "setup/DirectoryOps.h"
#include "setup/MacroDirectory.h"
#include "setup/PackageFileCopy.h"
#include "setup/PackagePath.h"
#include "setup/unzip/Dunzip.h"
#include "setup/unzip/UnzipFile.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
// An empty path or an error of the file system counts as no file.
bool isRegularFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// True only when the copy was made; every other result counts as a failure.
bool copyFile(const std::string& source, const std::string& target, bool replace)
{
    return CopyPackageFile(source, target, replace) == CopyResult::Copied;
}

// True when path, with every link in it followed, lies below dir (followed too).
bool staysBelow(const std::string& dir, const std::string& path)
{
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(dir, ec);
    if (ec)
        return false;
    const fs::path p = fs::weakly_canonical(path, ec);
    if (ec)
        return false;
    // The prefix ends with a separator, so a sibling such as "setupX" does not match "setup". The
    // strict length test keeps the directory itself from counting as below itself.
    const std::string b = WithTrailingBackslash(base.string());
    return p.string().size() > b.size() && p.string().compare(0, b.size(), b) == 0;
}

// A comparable form of a path: absolute with links followed. When that fails, only the lexical
// normal form of the given text is used.
std::string samePath(const std::string& path)
{
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? fs::path(path).lexically_normal().string() : p.string();
}

// Paths this long or longer are neither recorded in the uninstall file nor stored as a macro
// directory.
constexpr std::size_t PathFieldWidth = 261;
} // namespace

// Before install.ini is read, the names come from the setup directory alone and the databases are
// opened with them; Start replaces both.
TSetupRun::TSetupRun(SetupEnvironment env)
    : m_env(std::move(env)), m_ui(*m_env.ui), m_names(SetupNames::Fixed(m_env.setupDir)),
      m_debug(m_names.debugLog)
{
    makeDatabases();
}

// Replaces all three database objects, so it must follow every change of m_names; their warnings
// go to the UI.
void TSetupRun::makeDatabases()
{
    auto warn = [this](const std::string& text) { m_ui.showWarning(text); };
    m_macros = std::make_unique<TMacroData>(m_names.macroDB, warn);
    m_files = std::make_unique<TFileData>(m_names.fileDB, warn);
    m_unFiles = std::make_unique<TUnFileData>(m_names.uninstallFile, warn);
}

bool TSetupRun::Start()
{
    // install.ini is looked up without regard to case.
    const std::string ini = FindFileNoCase(m_names.setupDir, "install.ini");
    if (!isRegularFile(ini)) {
        m_ui.showWarning("ERROR!... INSTALL.INI Missing!");
        m_startFailure = SetupOutcome::MissingIni;
        return false;
    }
    m_ini.Read(ini);
    m_names = SetupNames::Form(m_env.setupDir, m_ini);
    // The path found is kept so that IsOwnFile protects this exact file.
    m_names.installIni = ini;
    makeDatabases();
    // The check runs after the databases are reopened under the new names but before anything is
    // written.
    if (const std::string refusal = CheckPackageNames(); !refusal.empty()) {
        m_ui.showWarning(refusal);
        m_startFailure = SetupOutcome::Refused;
        return false;
    }
    return true;
}

std::string TSetupRun::CheckPackageNames() const
{
    const char* const stopped = " Setup stopped without installing anything.";
    struct Key
    {
        const char* name;
        const std::string& value;
        const std::string& path;
    };
    // Each name is checked both as text and, once resolved, with its links followed, so a link
    // inside the setup directory cannot lead out of it.
    for (const Key& key :
         {Key{"MacroDB", m_ini.MacroDB, m_names.macroDB}, Key{"FileDB", m_ini.FileDB, m_names.fileDB}}) {
        // An empty name names no database: the run says so in its own words later.
        if (!key.value.empty() &&
            (!IsNameBelowDirectory(key.value) || !staysBelow(m_names.setupDir, key.path)))
            return std::string("install.ini names ") + key.name + "=" + key.value +
                   ", which is not a file of the setup directory." + stopped;
    }
    std::vector<uint8_t> all;
    if (!RecordFile(m_names.fileDB, FileRecord::Size).readAll(all))
        return {}; // no file database: nothing will be copied or deleted
    // Only whole records are read; a trailing partial record is ignored. n counts from 1 for the
    // message.
    for (std::size_t at = 0, n = 1; at + FileRecord::Size <= all.size(); at += FileRecord::Size, ++n) {
        FileRecord file;
        std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(at), FileRecord::Size, file.bytes.begin());
        if (!IsPlainFileName(file.fileName()))
            return "The file list names \"" + file.fileName() + "\" (entry " + std::to_string(n) +
                   "), which is not a plain file name." + stopped;
    }
    return {};
}

// Cancelled is the outcome unless a later step sets another. Failed is reported only when the
// directory pages found no usable main directory. The current directory is restored on every path.
SetupOutcome TSetupRun::Run()
{
    ClearPreviousRun();
    CaptureCurrentDir();
    SetupOutcome outcome = SetupOutcome::Cancelled;
    // Without an information file, that window is passed over as if confirmed.
    const bool informationConfirmed = !isRegularFile(m_names.infoFile) || InformationWindow();
    m_accepted = false;
    if (informationConfirmed && DirectoryPages()) {
        StartInstallLog();
        const bool completed = m_ui.runProgress(m_files->RecordCount(), [this] { return ProgressWork(); });
        // The log is saved whether the progress work completed or was aborted.
        SaveInstallLog();
        if (completed) {
            m_ui.showInfo("Setup is complete.");
            StartApplicationAndHandOff();
            outcome = SetupOutcome::Completed;
        } else
            outcome = SetupOutcome::Aborted;
    } else if (m_noMainDir)
        outcome = SetupOutcome::Failed;
    RestoreCurrentDir();
    return outcome;
}

void TSetupRun::ClearPreviousRun()
{
    std::error_code ec;
    // Errors are ignored, so a missing file from a previous run is fine.
    fs::remove(m_names.uninstallFile, ec);
    fs::remove(m_names.debugLog, ec);
}

void TSetupRun::CaptureCurrentDir()
{
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    m_haveSavedDir = !ec;
    if (m_haveSavedDir) {
        m_savedDir = cwd.string();
        m_debug.Add("GotCurDir: " + m_savedDir);
    }
}

void TSetupRun::RestoreCurrentDir()
{
    if (!m_haveSavedDir)
        return;
    std::error_code ec;
    fs::current_path(m_savedDir, ec);
    m_debug.Add("Set Current Directory back to: " + m_savedDir);
}

bool TSetupRun::InformationWindow()
{
    InfoWindowArgs args;
    args.caption = m_ini.AppTitle;
    args.heading = m_ini.AppTitle;
    args.subHeading = m_ini.AppInfoLabel;
    args.file = m_names.infoFile;
    args.confirmText = m_ini.AppAcceptButton ? "&Accept" : "&OK";
    args.printTitle = m_ini.AppTitle + " " + m_ini.AppInfoLabel;
    m_accepted = m_ui.showInfoWindow(args);
    return m_accepted;
}

// The notes path is taken relative to the setup directory with an empty home, so "docs\readme.txt"
// becomes setupDir + "docs/readme.txt". The result is empty when the name is empty, leads outside
// the directory or names no regular file.
std::string TSetupRun::notesFileOf(const MacroRecord& record) const
{
    const std::string notes = record.notes();
    if (notes.empty())
        return {};
    const std::string path = m_names.setupDir + HostPath(notes, {});
    // A notes file is one of the package: a name leading elsewhere shows nothing.
    if (!IsNameBelowDirectory(notes) || !staysBelow(m_names.setupDir, path)) {
        m_debug.Add("Notes not shown, not a file of the setup directory: " + notes);
        return {};
    }
    return isRegularFile(path) ? path : std::string();
}

void TSetupRun::addUnFile(bool directory, bool keep, const std::string& path)
{
    // An overlong path is warned about and left out of the uninstall file, without stopping the
    // run.
    if (path.size() >= PathFieldWidth) {
        m_ui.showWarning("Path too long for the uninstall file: " + path);
        return;
    }
    UnFileRecord record;
    record.setDirectory(directory);
    record.setKeep(keep);
    record.setPath(path);
    m_unFiles->AddRecord(record);
}

// Record 1 of the macro database is the main install directory; records 2 onward are its further
// pages. It returns false only when record 1 is missing, its page is not confirmed or no main
// directory is usable. A page cancelled later ends the loop, and the install goes on with the
// directories confirmed so far.
bool TSetupRun::DirectoryPages()
{
    MacroRecord first;
    if (!m_macros->GetRecord(1, first)) {
        m_ui.showWarning("Error: Reading Seting Files.  Install Aborted!");
        return false;
    }
    const int count = m_macros->RecordCount();
    DirectoryPageArgs page;
    // With a single record, the first page is also the last and shows "&Install".
    page.confirmText = count < 2 ? "&Install" : "&Next >>";
    page.notesFile = notesFileOf(first);
    std::string dir = HostPath(first.directory(), m_env.home);
    if (!m_ui.showDirectoryPage(page, dir))
        return false;
    m_accepted = true;
    // Without a main install directory the files would land wherever the process stands.
    if (TrimBlanks(dir).empty()) {
        m_ui.showWarning("No directory to install into was given. Install Aborted!");
        m_noMainDir = true;
        return false;
    }
    m_mainDir = WithTrailingBackslash(dir);
    m_debug.Add("Main Install Dir: " + m_mainDir);
    if (DirectoryExists(m_mainDir) || CreatePath(m_mainDir))
        addUnFile(true, false, m_mainDir);
    else {
        // Nothing could be installed: the run ends here rather than report success.
        m_ui.showWarning("Could not create directory: \r " + m_mainDir);
        m_noMainDir = true;
        return false;
    }

    for (int i = 2; i <= count; ++i) {
        MacroRecord record;
        if (!m_macros->GetRecord(i, record))
            continue;
        std::string directory;
        if (!ResolveMacroDirectory(record, *m_macros, m_mainDir, m_env.home, m_debug, directory)) {
            // An unresolved record gets no page; the reason is kept for the install log, which
            // does not exist yet.
            m_pendingLog.push_back("Error get MacroName: " + FindMacroReference(record.directory()).name);
            continue;
        }
        page.confirmText = i == count ? "&Install" : "&Next >>";
        page.notesFile = notesFileOf(record);
        m_debug.Add("Before Main Pormpt: " + directory);
        if (!m_ui.showDirectoryPage(page, directory))
            break;
        directory = WithTrailingBackslash(directory);
        m_debug.Add("Before Pormpt: " + directory);
        if (directory.size() >= PathFieldWidth) {
            m_ui.showWarning("Directory too long for the macro database: " + directory);
            continue;
        }
        // An existing directory is ready. A missing one marked must-exist is not. One marked ask
        // is created only if the user agrees, and any other is created outright.
        bool ready = false;
        if (DirectoryExists(directory))
            ready = true;
        else if (record.mustExist())
            m_debug.Add("Dir Marked as \"No Exist:Abort\" : " + directory);
        else if (record.ask()) {
            ready = AskToCreateDirectory(directory, m_ui, m_debug);
            directory = WithTrailingBackslash(directory);
            m_debug.Add((ready ? "Created Dir: " : "Failed to Create or Skipped Dir: ") + directory);
        } else {
            ready = CreatePath(directory);
            m_debug.Add((ready ? "Created Dir: " : "Failed to Create Dir: ") + directory);
        }
        m_debug.Add("After Prompt: " + directory);
        record.setResolved(directory);
        record.setReady(ready);
        // The record is always updated with its directory and ready state, but only a successful
        // update of a ready directory lets it receive files and an uninstall entry.
        if (m_macros->UpdateRecord(record) && ready) {
            addUnFile(true, false, directory);
            m_readyDirs[record.number()] = directory;
        }
    }
    return true;
}

void TSetupRun::StartInstallLog()
{
    m_log.clear();
    m_log.push_back(m_ini.AppTitle + " Install Log");
    m_log.push_back("Version: " + m_ini.AppVersion);
    // Without an injected clock the system clock dates the log.
    const CalendarTime today = m_env.clock ? m_env.clock->now() : SystemClock().now();
    m_log.push_back("Date: " + m_env.formatter.shortDate(today));
    m_log.push_back(std::string(55, '-'));
    m_log.insert(m_log.end(), m_pendingLog.begin(), m_pendingLog.end());
    m_pendingLog.clear();
}

// The bar first spans 0 to 100 for extraction and is then reset to one step per file record. A
// failed extraction returns false, so the run ends as Aborted.
bool TSetupRun::ProgressWork()
{
    m_ui.setProgress(0, 100);
    m_ui.setLabel("Extracting: " + m_names.archive);
    if (!Extract()) {
        m_ui.showWarning("Error Unzipping Files!");
        return false;
    }
    m_ui.setProgress(0, m_files->RecordCount());
    CopyFiles();
    CleanUp();
    return true;
}

bool TSetupRun::Extract()
{
    TUnzipFile unzip;
    unzip.InfoBox = [this](const std::string& text) { m_ui.showInfo(text); };
    // Members are extracted flat into the setup directory, overwriting files already there.
    unzip.Options = {OverWriteFlag, NoDirectoryNamesFlag};
    unzip.IndexofItem = 0;
    unzip.lpszZipFile().SetText(m_names.archive);
    unzip.lpszDestination().SetText(m_names.setupDir);
    unzip.lpszFileSpec().SetText("*.*");
    unzip.OnMajorCallback = [this](const std::string&, int percent, bool&) {
        m_ui.setProgress(percent, 100);
    };
    unzip.OnMinorCallback = [this](const std::string& item, int, bool&) { m_ui.setLabel(item); };
    std::string failure;
    unzip.OnMessageCallback = [&](int id, int, int, int, const std::string& text1, const std::string& text2,
                                  int& result) {
        // A member that would replace one of setup's own files gets result 1 and is logged as not
        // replaced. The text of the last error message is kept for the failure report.
        if (id == DZM_REPLACE_QUERY && IsOwnFile(text2)) {
            m_debug.Add("Not replaced by the archive's member " + text1 + ", a file of setup: " + text2);
            result = 1;
        } else if (id == DZM_ERROR)
            failure = text1;
    };
    // A counting pass runs before the extraction pass.
    unzip.Execute(UNZIP_COUNTALLZIPMEMBERS);
    const bool ok = unzip.Execute(UNZIP_EXTRACT);
    if (!ok) {
        if (failure.empty())
            failure = "Extraction failed, code " + IntText(unzip.LastResult());
        m_debug.Add(failure);
        m_ui.setLabel(failure);
    }
    return ok;
}

void TSetupRun::CopyFiles()
{
    const int count = m_files->RecordCount();
    for (int n = 1; n <= count; ++n) {
        FileRecord file;
        if (!m_files->GetRecord(n, file))
            continue;
        const std::string name = file.fileName();
        if (!IsPlainFileName(name)) {
            m_debug.Add("Passed over, not a plain file name: " + name);
            continue;
        }
        // Each of the two targets is a macro name. The main directory always receives files; any
        // other directory does so only when it is in m_readyDirs.
        for (const std::string& target : {file.target1(), file.target2()}) {
            if (target.empty())
                continue;
            MacroRecord macro;
            const int number = m_macros->FindByName(target, macro);
            if (number < 0)
                continue;
            // Only directories the user confirmed in this run receive files.
            std::string dir;
            if (number == 1)
                dir = m_mainDir;
            else if (const auto ready = m_readyDirs.find(number); ready != m_readyDirs.end())
                dir = ready->second;
            else
                continue;
            const std::string label = "Copy: " + dir + name;
            m_ui.setLabel(label);
            m_debug.Add(label);
            m_ui.pause(100);
            const bool copied = CopyByMode(m_names.setupDir + name, dir + name, file.copyMode());
            m_log.push_back(copied ? label : "Failed to: " + label);
            // The uninstall entry is added even when the copy failed. Copy modes 2 and above are
            // marked to keep.
            addUnFile(false, file.copyMode() >= 2, dir + name);
        }
        m_ui.setProgress(n, count);
    }
}

// In mode 2, a first copy that does not replace is tried; when it fails for any reason, the user
// is asked, and only Yes copies again with replacing.
bool TSetupRun::CopyByMode(const std::string& source, const std::string& target, int32_t copyMode)
{
    if (copyMode == 3)
        return false;
    if (copyMode == 2) {
        if (copyFile(source, target, false))
            return true;
        if (!m_ui.askReplace(target, source))
            return false;
        return copyFile(source, target, true);
    }
    return copyFile(source, target, true);
}

// Deletes the extracted package copies from the setup directory, never one of setup's own files;
// errors of removal are ignored.
void TSetupRun::CleanUp()
{
    m_ui.setLabel("Cleaning Up...");
    m_ui.pause(500);
    const int count = m_files->RecordCount();
    for (int n = 1; n <= count; ++n) {
        FileRecord file;
        if (!m_files->GetRecord(n, file))
            continue;
        if (!IsPlainFileName(file.fileName()))
            continue;
        const std::string path = m_names.setupDir + file.fileName();
        if (IsOwnFile(path)) {
            m_debug.Add("Not deleted, a file of setup: " + path);
            continue;
        }
        std::error_code ec;
        fs::remove(path, ec);
    }
}

void TSetupRun::SaveInstallLog()
{
    WriteTextLines(m_names.installLog, m_log);
    // Clearing makes a second save without a new StartInstallLog write an empty log.
    m_log.clear();
}

// AppToRunDIR is first taken as a macro name. Macro 1 gives the main directory; a later macro
// gives its confirmed directory, or else its stored directory in host form. A name that is no
// macro is taken as a path with a trailing separator, and a blank value is returned unchanged.
std::string TSetupRun::ApplicationDirectory() const
{
    const std::string dir = m_ini.AppToRunDIR;
    if (!TrimBlanks(dir).empty()) {
        MacroRecord macro;
        const int number = m_macros->FindByName(dir, macro);
        if (number == 1)
            return m_mainDir;
        if (number > 1) {
            if (const auto ready = m_readyDirs.find(number); ready != m_readyDirs.end())
                return ready->second;
            return HostPath(macro.directory(), m_env.home);
        }
        return WithTrailingBackslash(HostPath(dir, m_env.home));
    }
    return dir;
}

std::string TSetupRun::ApplicationParameters() const
{
    // The parameter becomes a path in the main directory, quoted when it holds a blank.
    if (m_ini.ParamInAppDir)
        return QuotedIfBlank(m_mainDir + m_ini.AppToRunParams);
    return m_ini.AppToRunParams;
}

void TSetupRun::StartApplicationAndHandOff()
{
    const std::string appDir = ApplicationDirectory();
    // The program is started only with a launcher and a non-blank AppToRun, relative to the
    // application directory.
    if (m_env.launcher && !TrimBlanks(m_ini.AppToRun).empty())
        m_env.launcher->open(appDir + HostPath(m_ini.AppToRun, {}), ApplicationParameters(), appDir, lsmShow);

    struct HandOff
    {
        const char* source;
        const char* target;
    };
    for (const HandOff& h : {HandOff{"unTrundle.exe", "UnTrundle.exe"}, HandOff{"install.ini", "install.ini"},
                             HandOff{"uninstall.txt", "uninstall.txt"}}) {
        const std::string source = FindFileNoCase(m_names.setupDir, h.source);
        if (!isRegularFile(source))
            continue;
        std::string target = h.target;
        // An uninstaller shipped without ".exe" (a program of this host) keeps its name so.
        const std::string found = BaseName(source);
        // A found "untrundle" without ".exe" is copied as "UnTrundle".
        if (target.ends_with(".exe") &&
            !(found.size() > 4 && SameText(found.substr(found.size() - 4), ".exe")))
            target.resize(target.size() - 4);
        copyFile(source, m_mainDir + target, true);
    }
    // Waits up to 20 × 800 ms = 16 seconds for the uninstall file to appear before copying it to
    // the main directory.
    for (int check = 0; check < 20 && !isRegularFile(m_names.uninstallFile); ++check)
        m_ui.pause(800);
    if (isRegularFile(m_names.uninstallFile))
        copyFile(m_names.uninstallFile, m_mainDir + BaseName(m_names.uninstallFile), true);
}

// Paths are compared in their canonical form, so another spelling of the same file still matches;
// empty names are passed over.
bool TSetupRun::IsOwnFile(const std::string& path) const
{
    const std::string p = samePath(path);
    for (const std::string* own :
         {&m_names.installIni, &m_names.macroDB, &m_names.fileDB, &m_names.archive, &m_names.uninstallFile,
          &m_names.installLog, &m_names.debugLog, &m_env.programPath}) {
        if (!own->empty() && samePath(*own) == p)
            return true;
    }
    return false;
}
