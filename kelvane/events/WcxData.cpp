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
    return name.size() >= 4 && SameText(std::string_view(name).substr(name.size() - 4), ".wcx");
}
} // namespace

TWCXData::TWCXData(const std::string& dataDir, Prompter& prompter, Launcher& launcher,
                   std::function<std::string()> wcHomeDir)
    : m_file(WithTrailingBackslash(dataDir) + FileName, WithTrailingBackslash(dataDir) + TempName,
             TWcxRec::Size),
      m_prompter(prompter), m_launcher(launcher), m_wcHomeDir(std::move(wcHomeDir))
{
}

std::string TWCXData::homeDir() const
{
    return WithTrailingBackslash(m_wcHomeDir ? m_wcHomeDir() : std::string());
}

int TWCXData::WcxCount()
{
    std::string error;
    const int n = m_file.count(error);
    if (n < 0)
        m_prompter.showWarning(std::string(FileName) + ": " + error);
    return n;
}

bool TWCXData::AddWcx(TWcxRec& record)
{
    if (WcxCount() < 0)
        return false;
    if (m_file.add(record.data()))
        return true;
    m_prompter.showWarning("Error Adding WCX Record!");
    return false;
}

bool TWCXData::DeleteWcx(int number)
{
    const int n = WcxCount();
    if (n < 0)
        return false;
    if (n == 0)
        return true;
    if (m_file.remove(number))
        return true;
    m_prompter.showWarning("Error Deleting WCX Record!");
    return false;
}

bool TWCXData::GetWcx(int number, TWcxRec& record)
{
    const int n = WcxCount();
    if (n <= 0 || number < 1 || number > n)
        return false;
    if (m_file.read(number, record.data()))
        return true;
    m_prompter.showWarning("Error Getting WCX Record!");
    return false;
}

bool TWCXData::UpdateWcx(const TWcxRec& record)
{
    if (WcxCount() < 0)
        return false;
    if (m_file.update(record.data()))
        return true;
    m_prompter.showWarning("Error Updating WCX Record!");
    return false;
}

int TWCXData::PeekWcxCount() const
{
    std::string error;
    return std::max(0, m_file.count(error));
}

bool TWCXData::PeekWcx(int number, TWcxRec& record) const
{
    return m_file.read(number, record.data());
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
    if (EndsWithWcx(file)) {
        exec(FindFileNoCase(homeDir(), RunnerName),
             "-r  \"" + file.substr(0, file.size() - 4) + "\" " + record.configParameters(), lsmShow);
        return;
    }
    exec(program, record.configParameters(), lsmShow);
}

std::string TWCXData::QuoteIfBlank(const std::string& part)
{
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
    if (!PathExists(FindFileNoCase(home, KvRunWcxName)))
        return LogoffResult::NothingToRun;
    const int result =
        exec(FindFileNoCase(home, RunnerName), LogoffParams(userId, node, type, programDir, home, speed),
             match.runMinimized() ? lsmMinimizedNoActivate : lsmShow);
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
