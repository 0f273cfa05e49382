/*
 * Carries out TWCXData's work. The list operations pass through WarnedRecords, while the Peek
 * reads go to the numbered file directly, without warnings. Each start builds a wcrun.exe command
 * line and hands it to ExecApplication with the launcher. Files in the Wildcat! home directory are
 * found with FindFileNoCase, and RunLogoffWcx combines a silent scan of the list with such a
 * start.
 */
#include "kelvane/events/WcxData.h"

#include "common/Paths.h"
#include "common/Text.h"
#include "kelvane/panel/ToolLaunchers.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"

#include <utility>

namespace {
constexpr const char* RunnerName = "wcrun.exe";
constexpr const char* KvRunWcxName = "kvrunwcx.wcx";

bool EndsWithWcx(const std::string& name)
{
    // Compares only the last four characters, ignoring case. "SETUP.WCX" matches; a name under
    // four characters never does.
    return name.size() >= 4 && SameText(std::string_view(name).substr(name.size() - 4), ".wcx");
}
} // namespace

TWCXData::TWCXData(const std::string& dataDir, Prompter& prompter, Launcher& launcher,
                   std::function<std::string()> wcHomeDir)
    : m_file(dataDir, FileName, TempName, TWcxRec::Size, prompter,
             {"Error Adding WCX Record!", "Error Deleting WCX Record!", "Error Getting WCX Record!",
              "Error Updating WCX Record!", false}),
      m_prompter(prompter), m_launcher(launcher), m_wcHomeDir(std::move(wcHomeDir))
{
}

std::string TWCXData::homeDir() const
{
    // The callback is asked on every use, so a change of home directory in the main window counts
    // from the next start.
    return WithTrailingBackslash(m_wcHomeDir ? m_wcHomeDir() : std::string());
}

int TWCXData::WcxCount()
{
    return m_file.count();
}

bool TWCXData::AddWcx(TWcxRec& record)
{
    return m_file.add(record.data());
}

bool TWCXData::DeleteWcx(int number)
{
    return m_file.remove(number);
}

bool TWCXData::GetWcx(int number, TWcxRec& record)
{
    return m_file.get(number, record.data());
}

bool TWCXData::UpdateWcx(const TWcxRec& record)
{
    return m_file.update(record.data());
}

int TWCXData::PeekWcxCount() const
{
    std::string error;
    // A sizing error (-1) becomes 0, so the log-off scan sees an empty list.
    return std::max(0, m_file.file().count(error));
}

bool TWCXData::PeekWcx(int number, TWcxRec& record) const
{
    return m_file.file().read(number, record.data());
}

int TWCXData::exec(const std::string& program, const std::string& params, int showMode)
{
    return ExecApplication(m_launcher, program, params, showMode);
}

void TWCXData::RunWcx(const TWcxRec& record)
{
    const std::string home = homeDir();
    const std::string wcx = FindFileNoCase(home, record.name() + ".wcx");
    if (!PathExists(wcx)) {
        m_prompter.showWarning("Can not run: " + home + record.name() + ".wcx");
        return;
    }
    // The name goes in double quotes after -r and two blanks. The stored parameters follow as they
    // are.
    exec(FindFileNoCase(home, RunnerName), "-r  \"" + record.name() + "\" " + record.parameters(), lsmShow);
}

void TWCXData::RunConfig(const TWcxRec& record)
{
    const std::string program = record.configProgram();
    if (!PathExists(program)) {
        m_prompter.showWarning("Can not run: " + program);
        return;
    }
    const std::string file = BaseName(program);
    // A .wcx configuration program runs through wcrun.exe under its file name without the
    // extension: SETUP.WCX gives -r  "SETUP".
    if (EndsWithWcx(file)) {
        exec(FindFileNoCase(homeDir(), RunnerName),
             "-r  \"" + file.substr(0, file.size() - 4) + "\" " + record.configParameters(), lsmShow);
        return;
    }
    exec(program, record.configParameters(), lsmShow);
}

std::string TWCXData::QuoteIfBlank(const std::string& part)
{
    // Only a blank triggers quoting. A part that already holds a double quote is wrapped as it
    // stands.
    return part.find(' ') == std::string::npos ? part : "\"" + part + "\"";
}

std::string TWCXData::LogoffParams(int32_t userId, int node, int32_t type, const std::string& programDir,
                                   const std::string& wcHomeDir, const std::string& speed)
{
    return "-r \"kvrunwcx\" " + IntText(userId) + " " + IntText(node) + " " + IntText(type) + " " +
           QuoteIfBlank(WithTrailingBackslash(programDir)) + " " + QuoteIfBlank(wcHomeDir) + " " +
           QuoteIfBlank(speed) + " VESKEY";
}

TWCXData::LogoffResult TWCXData::RunLogoffWcx(int32_t userId, int node, const std::string& speed,
                                              int32_t type, const std::string& programDir)
{
    const bool local = SameText(speed, "local");
    const int n = PeekWcxCount();
    TWcxRec match;
    bool found = false;
    // The first record of the type wins. On a local call, records not marked to run locally are
    // passed over. An unreadable record ends the scan.
    for (int i = 1; i <= n && !found; ++i) {
        TWcxRec record;
        if (!PeekWcx(i, record))
            break;
        found = record.whenToRun() == type && (!local || record.runLocal());
        if (found)
            match = record;
    }
    if (!found)
        return LogoffResult::NothingToRun;
    const std::string home = homeDir();
    // Without kvrunwcx.wcx nothing starts, and the result reads as nothing to run rather than a
    // failure.
    if (!PathExists(FindFileNoCase(home, KvRunWcxName)))
        return LogoffResult::NothingToRun;
    const int result =
        exec(FindFileNoCase(home, RunnerName), LogoffParams(userId, node, type, programDir, home, speed),
             match.runMinimized() ? lsmMinimizedNoActivate : lsmShow);
    // Any result of 32 or more counts as started; lower values count as failed.
    return result >= 32 ? LogoffResult::Started : LogoffResult::Failed;
}

const char* TWCXData::LogoffStatusText(LogoffResult result)
{
    switch (result) {
    case LogoffResult::Started:
        return "Program Executed Normally";
    case LogoffResult::Failed:
        return "Error Running Program.";
    default:
        return "";
    }
}
