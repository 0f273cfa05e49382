#pragma once
// TWCXData: the one object through which Kelvane reaches wcxprgs.dat, the list of wcCODE (WCX)
// programs, and the starts that go with it: a listed program or its configuration program
// through the Wildcat! runner wcrun.exe, and the log-off hook that starts the companion program
// kvrunwcx after a caller leaves.

#include "kelvane/events/NumberedRecords.h"
#include "kelvane/events/WcxRec.h"

#include <cstdint>
#include <functional>
#include <string>

class Launcher;
class Prompter;

class TWCXData
{
public:
    static constexpr const char* FileName = "wcxprgs.dat";
    static constexpr const char* TempName = "wcx_tmp.tmp";
    static constexpr const char* TypesFileName = "wcxrtype.dat";

    // wcHomeDir: the Wildcat! home directory as the main window keeps it now.
    TWCXData(const std::string& dataDir, Prompter& prompter, Launcher& launcher,
             std::function<std::string()> wcHomeDir);

    // ---- the list, with the warnings of each operation ----
    int WcxCount();
    bool AddWcx(TWcxRec& record);
    bool DeleteWcx(int number);
    bool GetWcx(int number, TWcxRec& record);
    bool UpdateWcx(const TWcxRec& record);
    // Reads for the log-off hook: silent, 0 / false when missing or unreadable.
    int PeekWcxCount() const;
    bool PeekWcx(int number, TWcxRec& record) const;

    // ---- starts ----
    // A listed program: wcrun.exe -r  "NAME" PARAMS, or "Can not run: %s" when NAME.wcx is
    // missing from the home directory.
    void RunWcx(const TWcxRec& record);
    // Its configuration program: a .wcx through wcrun.exe, anything else directly; "Can not
    // run: %s" when the file is missing.
    void RunConfig(const TWcxRec& record);

    // The log-off hook: what happened, for the status bar.
    enum class LogoffResult { NothingToRun, Started, Failed };
    // When a listed program of that type matches the call (a local call only when it is marked
    // "Run When Local") and kvrunwcx.wcx lies in the home directory, starts wcrun.exe with
    // kvrunwcx and the call's details. programDir: Kelvane's home with its trailing separator.
    LogoffResult RunLogoffWcx(int32_t userId, int node, const std::string& speed, int32_t type,
                              const std::string& programDir);
    // "Program Executed Normally" / "Error Running Program." ("" when nothing ran).
    static const char* LogoffStatusText(LogoffResult result);

    // The parameter text of the log-off start.
    static std::string LogoffParams(int32_t userId, int node, int32_t type, const std::string& programDir,
                                    const std::string& wcHomeDir, const std::string& speed);
    // A part built from a path or from board text, enclosed in double quotes when it holds a blank.
    static std::string QuoteIfBlank(const std::string& part);

    const std::string& path() const { return m_file.file().path(); }
    std::string homeDir() const;

private:
    int exec(const std::string& program, const std::string& params, int showMode);

    WarnedRecords m_file;
    Prompter& m_prompter;
    Launcher& m_launcher;
    std::function<std::string()> m_wcHomeDir;
};
