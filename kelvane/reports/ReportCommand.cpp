/*
 * Runs one saved report button's definition from the command line. RunReportCommand parses the
 * options, resolves the Kelvane home, loads reportN.dat, copies any missing shipped data files,
 * opens the board and hands a ReportRequest to WriteUserReport. Each failure prints one line
 * through Fail and exits with 2, and a completed report exits with 0. TerminalProgress draws its
 * bar only when stderr is a terminal. IsReportCommand lets the caller choose this path before any
 * window is made.
 */
#include "kelvane/reports/ReportCommand.h"

#include "common/Clock.h"
#include "common/CommandLine.h"
#include "common/DateFormatter.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "kelvane/app/KelvanePaths.h"
#include "kelvane/db/Logs.h"
#include "kelvane/db/UserData.h"
#include "kelvane/db/UserDataView.h"
#include "kelvane/db/QuietUserDataView.h"
#include "kelvane/reports/ReportDefinition.h"
#include "kelvane/reports/ReportEngine.h"
#include "kelvane/reports/ReportFields.h"
#include "kelvane/settings/ShippedData.h"
#include "wcsrv/BoardFiles.h"
#include "wcsrv/SqliteBoard.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

const char* const ReportCommandUsage =
    "   or: kelvane --report N --out FILE [--layout list|comma|fixed] [--home DIR] [--ini FILE]\n"
    "  --report N       writes the user report saved on report button N (1-6: data/reportN.dat of\n"
    "                   Kelvane's home) over the board's users to FILE; --layout list (default),\n"
    "                   comma or fixed. Exit 0 written, 2 error. Needs no display.\n";

namespace {

// Every error path in RunReportCommand returns this value directly, so the exit code for any
// failure is 2.
int Fail(const std::string& text)
{
    std::fprintf(stderr, "kelvane: %s\n", text.c_str());
    return 2;
}

// An unset variable gives an empty text, which KelvanePaths::Resolve receives as it is.
std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A bar on stderr, redrawn when the percentage changes.
class TerminalProgress
{
public:
    void operator()(int done, int total)
    {
        // The multiplication is done in 64 bits so that done * 100 cannot overflow an int, and a
        // total of 0 reads as 100%. For example, done 37 of 200 gives 18%, which fills 18 * 40 /
        // 100 = 7 of the 40 cells.
        const int percent = total > 0 ? static_cast<int>(static_cast<int64_t>(done) * 100 / total) : 100;
        // The bar is drawn only when the percentage changes. Because done only grows, it is
        // redrawn at most once per percentage step rather than once per user.
        if (percent == m_percent)
            return;
        m_percent = percent;
        constexpr int width = 40;
        const int filled = percent * width / 100;
        // The %.* precision prints the first 'filled' characters of the 40 hashes, then the first
        // width - filled of the 40 spaces, so the bar always stays 40 cells wide.
        std::fprintf(stderr, "\r[%.*s%.*s] %3d%%", filled, "########################################",
                     width - filled, "                                        ", percent);
        std::fflush(stderr);
    }
    void finish()
    {
        // m_percent stays at -1 until the first draw, so no newline is printed when the bar never
        // appeared.
        if (m_percent >= 0)
            std::fputs("\n", stderr);
    }

private:
    int m_percent = -1;
};

// Returns an empty text when the link cannot be read, and the home is then resolved without a
// program directory.
std::string ExecutableDir()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

} // namespace

bool IsReportCommand(int argc, char** argv)
{
    // "--report" may stand at any position. Its value is not checked here; RunReportCommand checks
    // it.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--report") == 0 || std::strncmp(argv[i], "--report=", 9) == 0)
            return true;
    return false;
}

int RunReportCommand(int argc, char** argv, const std::string& exeDirGiven)
{
    std::string reportOption, outOption, layoutOption = "list", homeOption, iniOption;
    for (int i = 1; i < argc; ++i) {
        bool missing = false;
        // The chain stops at the first option that claims argv[i]. An argument that none of them
        // claims ends the command as an unknown argument.
        if (TakeOption(argc, argv, i, "--report", reportOption, missing) ||
            TakeOption(argc, argv, i, "--out", outOption, missing) ||
            TakeOption(argc, argv, i, "--layout", layoutOption, missing) ||
            TakeOption(argc, argv, i, "--home", homeOption, missing) ||
            TakeOption(argc, argv, i, "--ini", iniOption, missing)) {
            if (missing)
                return Fail(std::string(argv[i]) + " needs a value");
            continue;
        }
        return Fail(std::string("unknown argument ") + argv[i] + " (see kelvane --help)");
    }
    int32_t button = 0;
    // The button number must be digits within 1 to ReportDefinition::ButtonCount, so "0", "7" and
    // "x" are all refused.
    if (!ParseDigits(reportOption, button) || button < 1 || button > ReportDefinition::ButtonCount)
        return Fail("--report takes a report button number from 1 to 6, not \"" + reportOption + "\"");
    if (outOption.empty())
        return Fail("--out FILE is needed: the file the report is written to");
    ReportLayout layout;
    if (SameText(layoutOption, "list"))
        layout = ReportLayout::List;
    else if (SameText(layoutOption, "comma"))
        layout = ReportLayout::Comma;
    else if (SameText(layoutOption, "fixed"))
        layout = ReportLayout::Fixed;
    else
        return Fail("--layout takes list, comma or fixed, not \"" + layoutOption + "\"");

    // A caller-supplied directory wins. Otherwise the directory is read from /proc/self/exe.
    const std::string exeDir = exeDirGiven.empty() ? ExecutableDir() : exeDirGiven;
    const KelvanePaths paths = KelvanePaths::Resolve(homeOption, iniOption, Env("KELVANE_HOME"),
                                                     Env("XDG_CONFIG_HOME"), Env("HOME"), exeDir);

    // The definition file name is matched in any letter case inside the data directory.
    const std::string definitionPath = ReportDefinition::PathIn(paths.dataDir, button);
    ReportDefinition definition;
    // The errno left by the failed read goes into the message.
    if (!ReportDefinition::Load(definitionPath, definition))
        return Fail("cannot read the report definition " + definitionPath + ": " + std::strerror(errno));
    // A definition without report-list labels is refused before the board is opened.
    if (definition.labels.empty())
        return Fail("the report definition " + definitionPath + " names no fields");

    // The shipped files the field table needs, as Kelvane copies them at start.
    const std::string shipped = FindShippedDataDir(exeDir);
    if (!shipped.empty())
        CopyMissingShippedData(shipped, paths.dataDir);

    // The board directory comes from WCSERVER, else ~/wc5/, and is checked before SqliteBoard is
    // built.
    const std::string boardDir = DefaultBoardDirectory();
    if (!BoardExists(boardDir))
        return Fail("no board in " + boardDir + " (set WCSERVER to a board directory)");
    SqliteBoard board(boardDir);
    if (!board.open())
        return Fail("the board in " + boardDir + " does not answer: " + board.lastErrorText());

    QuietUserDataView view;
    SystemClock clock;
    DateFormatter formatter("MM/dd/yy", "HH:mm:ss");
    Logs logs(paths.home, formatter, clock);
    TUserData data(paths.dataDir, board, view, logs);
    // The field table must hold its labels before WriteUserReport looks the request labels up in
    // it.
    data.BuildFieldTable(); // the labels

    ReportRequest request;
    request.labels = definition.labels;
    // The labels are sorted into ascending text order, letter case ignored. This is the same order
    // the builder keeps its report list in.
    SortLabels(request.labels);
    request.match = definition.match;
    request.layout = layout;
    request.path = outOption;

    TerminalProgress bar;
    // The bar is drawn only when stderr is a terminal, so a redirected nightly log gets no
    // carriage-return noise.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    const ReportResult result = WriteUserReport(data, board, request, [&](int done, int total) {
        if (terminal)
            bar(done, total);
    });
    if (terminal)
        bar.finish();
    // The board context is released after the write whatever the outcome, before the exit code is
    // chosen.
    board.WildcatServerDeleteContext();
    switch (result.outcome) {
    case ReportOutcome::Completed:
        return 0;
    case ReportOutcome::NotNumeric:
        // The message adds the match field and value, so the sysop can see which definition text
        // failed.
        return Fail(std::string(NotNumericMessage) + " (match field \"" + definition.match.field +
                    "\", value \"" + definition.match.value + "\")");
    case ReportOutcome::FileError:
    // Both cases fall through to Fail with the errorText that WriteUserReport set.
    case ReportOutcome::BoardFailed:
        break;
    }
    return Fail(result.errorText);
}
