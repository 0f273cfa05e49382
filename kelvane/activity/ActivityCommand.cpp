/*
 * Carries out the window-less activity search. RunActivityCommand reads the options and checks the
 * user name and the node number. It then finds the board's home directory through the setup file
 * in the data directory. It opens that node's activity log, searches it with ActivityLog and
 * prints the call's lines as UTF-8. Every error ends with one line on err and exit code 2; a call
 * that is not found gives exit code 1.
 */
#include "kelvane/activity/ActivityCommand.h"

#include "common/CommandLine.h"
#include "common/Cp1252.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "kelvane/activity/ActivitySearch.h"
#include "kelvane/settings/SetupFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ostream>

const char* const ActivityUsage =
    "   or: kelvane --activity NAME [--node N] [--logon HH:MM] [--home DIR] [--ini FILE]\n"
    "  --activity NAME  prints the latest call of NAME from the activity log of node N (default 1)\n"
    "                   in the board's home directory (wcHomeDir of data/plsetup.cfg); --logon\n"
    "                   finds the call that began at that time (up to two minutes later).\n"
    "                   Exit 0 found, 1 not found, 2 error. Needs no display.\n";

namespace {

bool IsDirectory(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool IsActivityCommand(const std::vector<std::string>& args)
{
    // Any argument anywhere in the list selects the command, in either the "--activity NAME" form
    // or the "--activity=NAME" form.
    for (const std::string& a : args)
        if (a == "--activity" || a.rfind("--activity=", 0) == 0)
            return true;
    return false;
}

int RunActivityCommand(const std::vector<std::string>& args, const DataDirResolver& dataDirFor,
                       std::ostream& out, std::ostream& err)
{
    std::string name;
    std::string nodeText = "1";
    std::string logon;
    std::string home;
    std::string ini;
    bool haveName = false;
    // Each argument must be one of the five options, or the command ends with code 2; an option
    // given twice keeps its last value.
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool missing = false;
        std::string* target = nullptr;
        std::string value;
        if (TakeOption(args, i, "--activity", value, missing)) {
            target = &name;
            // haveName follows the last --activity seen, so a final --activity without a value
            // counts as no name.
            haveName = !missing;
        } else if (TakeOption(args, i, "--node", value, missing)) {
            target = &nodeText;
        } else if (TakeOption(args, i, "--logon", value, missing)) {
            target = &logon;
        } else if (TakeOption(args, i, "--home", value, missing)) {
            target = &home;
        } else if (TakeOption(args, i, "--ini", value, missing)) {
            target = &ini;
        } else {
            err << "kelvane: unknown argument " << args[i] << " for --activity\n";
            return 2;
        }
        if (missing) {
            err << "kelvane: " << args[i] << " needs a value\n";
            return 2;
        }
        *target = value;
    }
    // A name made only of blanks counts as no name.
    if (!haveName || TrimBlanks(name).empty()) {
        err << "kelvane: --activity needs a user name\n";
        return 2;
    }
    int32_t node = 0;
    // The node text must parse as digits with a value from 1 to 80; for example "0", "81" or "1a"
    // all end with code 2.
    if (!ParseDigits(nodeText, node) || node < 1 || node > 80) {
        err << "kelvane: --node takes a node number from 1 to 80, not \"" << nodeText << "\"\n";
        return 2;
    }

    const std::string dataDir = WithTrailingBackslash(dataDirFor(home, ini));
    const SetupFile setup(dataDir);
    if (!setup.exists()) {
        err << "kelvane: no board home: " << setup.path() << " is missing\n";
        return 2;
    }
    // wcHomeDir is trimmed and must name an existing directory; an empty value fails as well.
    const std::string wcHome(TrimBlanks(setup.ReadSetupText("wcHomeDir")));
    if (wcHome.empty() || !IsDirectory(wcHome)) {
        err << "kelvane: no board home: the directory \"" << wcHome << "\" (wcHomeDir in " << setup.path()
            << ") does not exist\n";
        return 2;
    }

    const std::string path = NodeActivityLogPath(wcHome, node);
    // The trimmed name is converted to Windows-1252 so that it matches the log's bytes, and
    // ActivityQuery::For upper-cases it.
    const ActivityQuery query = ActivityQuery::For(Utf8ToCp1252(std::string(TrimBlanks(name))), logon);
    ActivityLog log;
    std::vector<std::string> lines;
    // Find runs only after a successful Open; otherwise outcome keeps Open's failure for the
    // switch below.
    SearchOutcome outcome = log.Open(path);
    if (outcome == SearchOutcome::Found)
        outcome = log.Find(query, lines);
    switch (outcome) {
    case SearchOutcome::Found:
        for (const std::string& line : lines)
            out << Cp1252ToUtf8(line) << '\n';
        out.flush();
        // A failed write to out, for example to a closed pipe, turns a found call into exit code
        // 2.
        return out ? 0 : 2;
    case SearchOutcome::NotFound: {
        ActivityQuery shown = query;
        shown.name = Cp1252ToUtf8(query.name);
        // SearchMessage sets warning, but here it does not change the output, which always goes to
        // err.
        bool warning = false;
        err << "kelvane: " << SearchMessage(outcome, path, shown, warning) << '\n';
        return 1;
    }
    case SearchOutcome::OpenFailed:
        // errno still holds the failure of the open call inside ActivityLog::Open, which returned
        // right after that call; a missing file gets its own message.
        if (errno == ENOENT)
            err << "kelvane: no activity log for node " << node << ": " << path << " does not exist\n";
        else
            err << "kelvane: cannot open " << path << ": " << std::strerror(errno) << '\n';
        return 2;
    case SearchOutcome::TooShort:
        err << "kelvane: the activity log " << path << " is too short (under " << ActivityLog::MinLogSize
            << " bytes)\n";
        return 2;
    case SearchOutcome::SizeFailed:
    // Stat and read failures share one message with no errno text.
    case SearchOutcome::ReadFailed:
    case SearchOutcome::Cancelled:
        err << "kelvane: cannot read " << path << "\n";
        return 2;
    }
    return 2;
}
