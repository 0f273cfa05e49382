/*
 * Implements the wcctl command line. RunWcctl removes --board from anywhere in the arguments,
 * picks the board directory, and dispatches on the first remaining word to Init, NodeCommand,
 * MailCommand, UsersCommand or the simulate branch. Each subcommand parses its own options with
 * Parse and checks its words, then opens a BoardAdmin, checks it with Require and performs one
 * operation. Errors travel as thrown Failure values carrying an exit code and one line of text;
 * RunWcctl prints them to err. Text sent to the board passes through ToBoard, and text read from
 * it through FromBoard.
 */
#include "wcsrv/Wcctl.h"

#include "common/Cp1252.h"
#include "common/FileTime.h"
#include "common/Text.h"
#include "wcsrv/BoardFiles.h"
#include "wcsrv/BoardSample.h"
#include "wcsrv/WcctlSupport.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <thread>

namespace wcctl {

// Only Failed maps to WcctlBoardFailed; every other status, including NoBoard and NoSuchProfile,
// becomes WcctlRefused.
int ExitCodeOf(BoardAdmin::Status status)
{
    return status == BoardAdmin::Status::Failed ? WcctlBoardFailed : WcctlRefused;
}

// Scans args from index from. --help or -h sets help wherever it appears. A word that starts with
// -- and is longer than two characters is an option. Everything else goes to words, including a
// lone -- and a short option such as -x. An option in neither set, or a flag written with =,
// throws before help is looked at.
CommandLine Parse(const std::vector<std::string>& args, std::size_t from,
                  const std::set<std::string>& valueOptions, const std::set<std::string>& flagOptions)
{
    CommandLine cl;
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            std::string name = a;
            std::string value;
            bool hasValue = false;
            // Splits --sign-on=0.5 into name --sign-on and value 0.5. An empty value after = still
            // counts as given.
            if (auto eq = a.find('='); eq != std::string::npos) {
                name = a.substr(0, eq);
                value = a.substr(eq + 1);
                hasValue = true;
            }
            if (valueOptions.count(name)) {
                if (!hasValue) {
                    // Without =, the next argument is taken as the value even if it starts with
                    // --, so --from --subject makes --subject the sender. A repeated value option
                    // keeps its last value.
                    if (i + 1 >= args.size())
                        throw Failure{WcctlRefused, name + " needs a value"};
                    value = args[++i];
                }
                cl.values[name] = value;
            } else if (flagOptions.count(name) && !hasValue) {
                cl.flags.insert(name);
            } else {
                throw Failure{WcctlRefused, "unknown option " + a + " (see --help)"};
            }
        } else {
            cl.words.push_back(a);
        }
    }
    return cl;
}

// Accepts only what ParseDigits accepts, then checks the inclusive range. For example, --users x
// gives "--users must be a number from 0 to 1000000, not "x"".
int Number(const std::string& text, int low, int high, const std::string& what)
{
    int32_t value = 0;
    if (!ParseDigits(text, value) || value < low || value > high)
        throw Failure{WcctlRefused, what + " must be a number from " + std::to_string(low) + " to " +
                                        std::to_string(high) + ", not \"" + text + "\""};
    return value;
}

// strtod must use up the whole text, so 1.5s stops at s and is refused. An empty text, inf, nan
// and any value outside low to high are refused as well.
double Seconds(const std::string& text, double low, double high, const std::string& what)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || !end || *end != '\0' || !std::isfinite(value) || value < low || value > high) {
        std::ostringstream range;
        range << what << " must be a number of seconds from " << low << " to " << high << ", not \"" << text
              << "\"";
        throw Failure{WcctlRefused, range.str()};
    }
    return value;
}

// Every name, subject and text sent to the board passes through here; FromBoard is the counterpart
// for everything printed from the board.
std::string ToBoard(const std::string& utf8)
{
    return Utf8ToCp1252(utf8);
}

std::string FromBoard(const std::string& ansi)
{
    return Cp1252ToUtf8(ansi);
}

} // namespace wcctl

using namespace wcctl;

const char* const WcctlVersion = "wcctl 1.16 Build 36";

namespace {

// Printed to out with exit WcctlOk for help or --help, and to err with exit WcctlRefused when no
// command is given.
const char* const MainHelp =
    "wcctl - makes and drives a board for Kelvane\n"
    "\n"
    "usage: wcctl [--board DIR] COMMAND ...\n"
    "\n"
    "commands:\n"
    "  init DIR        make a board with users, profiles, conferences, mail and the stand-ins\n"
    "  node N ...      a caller's life on node N: logon, activity, logoff; refuse, down, up, show\n"
    "  mail TO ...     leave an unread message for a user\n"
    "  users ...       list, show or add users\n"
    "  simulate        callers come and go on the nodes until stopped\n"
    "  page N REASON   a caller on node N pages the sysop of the running Kelvane\n"
    "\n"
    "The board is the one in --board DIR, else in $WCSERVER, else in $HOME/wc5/.\n"
    "Each command has --help; --version prints the version. Errors are one line and exit with\n"
    "code 2 (1 when the board or a file could not be written).\n";

const char* const InitHelp =
    "usage: wcctl init DIR [--users N] [--nodes N] [--sysop NAME] [--bbs NAME] [--seed N]\n"
    "\n"
    "Makes a board in DIR (created when missing): the sysop's account, N callers with plausible\n"
    "names, places, dates, profiles and counters (default 100), the security profiles (one is\n"
    "\"New User\"), access profiles, conferences with messages, mail for the sysop, activity logs,\n"
    "and the stand-ins wcrun.exe and wcView.exe, which record each call in DIR/launches.log.\n"
    "Nodes 1 to N wait for calls (default 10); the others are down. DIR must not hold a board.\n"
    "Without DIR, the board location (--board, $WCSERVER, $HOME/wc5/) is used.\n";

// Parse sets help before any word is checked, so node --help needs no node number.
const char* const NodeHelp =
    "usage: wcctl node N logon NAME [--speed TEXT] [--nav] [--local] [--sign-on SECONDS]\n"
    "       wcctl node N activity TEXT\n"
    "       wcctl node N logoff\n"
    "       wcctl node N refuse | down | up\n"
    "       wcctl node N show\n"
    "\n"
    "N runs from 1 to 80.\n"
    "logon     the user NAME signs on (status 2), then is on (status 3) after the sign-on pause\n"
    "          (default 1 second). --speed sets the connection speed text (default 28800; \"HTTP\"\n"
    "          for a web caller), --local a local login (speed \"local\"), --nav a caller through\n"
    "          the navigator (activity \"wcNAVIGATOR ...\").\n"
    "activity  the caller's activity text changes (at most 31 characters).\n"
    "logoff    the caller leaves: the node waits for a call again (status 1) and the call is\n"
    "          appended to activity.N in the board directory.\n"
    "refuse    the node refuses new calls; down: the node is down; up: the node takes calls again.\n"
    "show      prints the node record.\n";

const char* const MailHelp =
    "usage: wcctl mail TO --from NAME --subject TEXT [--conference C]\n"
    "\n"
    "Leaves an unread message from the user NAME to the user TO in conference C (default 0, the\n"
    "private mail). Outside conference 0, TO may be \"All\".\n";

const char* const UsersHelp =
    "usage: wcctl users list [--by-name]\n"
    "       wcctl users show NAME\n"
    "       wcctl users add NAME --profile P --password W\n"
    "\n"
    "list  every user: id, name, security profile, place, last call, calls (id order, or name order)\n"
    "show  one user's record\n"
    "add   a new user in the security profile P (one of the board's profiles) with password W\n";

const char* const SimulateHelp =
    "usage: wcctl simulate [--nodes N] [--pace SECONDS] [--for SECONDS] [--seed N] [--quiet]\n"
    "\n"
    "Callers come and go on nodes 1 to N (default: the board's nodes) and change activity: remote\n"
    "callers at modem speeds, some through the navigator, some web callers (speed HTTP), some\n"
    "local logins; some are new users, some leave mail for the sysop. Every PACE seconds (default\n"
    "2) each node may change. Runs for the given time, or until stopped with Ctrl+C or SIGTERM;\n"
    "then the callers it put on log off and the nodes wait for calls again.\n";

// The words after the subcommand, joined by blanks: a name may be given in several words.
std::string Joined(const std::vector<std::string>& words, std::size_t from)
{
    // Example: words {show, Ann, Lee} from 1 give "Ann Lee". Starting past the end gives an empty
    // string, which the callers treat as no name or no text.
    std::string text;
    for (std::size_t i = from; i < words.size(); ++i)
        text += (text.empty() ? "" : " ") + words[i];
    return text;
}

// A NoBoard status where BoardExists is false gets a hint to run wcctl init. A NoBoard status on
// an existing board, and every other failure, reports the admin's own error. NoBoard always exits
// WcctlRefused; other statuses go through ExitCodeOf.
void Require(BoardAdmin& admin)
{
    if (!admin.ok())
        throw Failure{admin.status() == BoardAdmin::Status::NoBoard ? WcctlRefused
                                                                    : ExitCodeOf(admin.status()),
                      admin.status() == BoardAdmin::Status::NoBoard && !BoardExists(admin.directory())
                          ? "no board in " + admin.directory() + " (make one with: wcctl init " +
                                admin.directory() + ")"
                          : FromBoard(admin.error())};
}

// Called after an admin operation returned failure, so the admin's status and error describe that
// failure. It always throws.
[[noreturn]] void Fail(BoardAdmin& admin)
{
    throw Failure{ExitCodeOf(admin.status()), FromBoard(admin.error())};
}

// Text that ParseDigits rejects gets "is not a node number"; a number outside 1 to BoardMaxNodes
// gets "is outside".
int NodeNumber(const std::string& text)
{
    int32_t node = 0;
    if (!ParseDigits(text, node))
        throw Failure{WcctlRefused, "\"" + text + "\" is not a node number (1 to 80)"};
    if (node < 1 || node > BoardMaxNodes)
        throw Failure{WcctlRefused, "node " + text + " is outside 1 to 80"};
    return node;
}

// A zero time prints as --/--/-- instead of being converted.
std::string DateText(uint64_t ft)
{
    return ft ? FileTimeDateText(ft) : std::string("--/--/--");
}

// ---------------------------------------------------------------------------------------------

int Init(const std::vector<std::string>& args, std::size_t from, const std::string& boardDir,
         std::ostream& out, std::ostream& err)
{
    // Every init option takes a value; init has no flags.
    const CommandLine cl = Parse(args, from, {"--users", "--nodes", "--sysop", "--bbs", "--seed"}, {});
    if (cl.help) {
        out << InitHelp;
        return WcctlOk;
    }
    // Takes at most one word, the directory. With none, the board directory chosen by RunWcctl is
    // used.
    if (cl.words.size() > 1)
        throw Failure{WcctlRefused, "init takes one directory, not \"" + Joined(cl.words, 0) + "\""};
    const std::string dir = cl.words.empty() ? boardDir : cl.words[0];
    BoardOptions options;
    // --users counts callers only. The summary prints users + 1 because the sysop's account is
    // made too, so --users 100 reports 101 users.
    const int users = cl.has("--users") ? Number(cl.value("--users"), 0, 1000000, "--users") : 100;
    options.nodes = cl.has("--nodes") ? Number(cl.value("--nodes"), 1, BoardMaxNodes, "--nodes") : 10;
    // Limited to 2147483647 because Number returns an int; the value is then turned into uint32_t
    // for PopulateSampleBoard.
    const auto seed =
        static_cast<uint32_t>(cl.has("--seed") ? Number(cl.value("--seed"), 0, 2147483647, "--seed") : 1);
    if (cl.has("--sysop"))
        options.sysopName = ToBoard(cl.value("--sysop"));
    if (cl.has("--bbs"))
        options.bbsName = ToBoard(cl.value("--bbs"));
    // Lengths are measured in CP1252 bytes after ToBoard and must stay below the record widths. A
    // sysop name of only blanks is refused, while the BBS name may be empty.
    if (TrimBlanks(options.sysopName).empty() || options.sysopName.size() >= TMakewild::wSysopName)
        throw Failure{WcctlRefused, "the sysop's name must have 1 to 51 characters"};
    if (options.bbsName.size() >= TMakewild::wBBSName)
        throw Failure{WcctlRefused, "the BBS name must have at most 51 characters"};
    // Refused here, before Create is called at all.
    if (BoardExists(dir))
        throw Failure{WcctlRefused, "a board exists already in " + dir};
    std::string error;
    // Create receives a lambda that fills the new board with PopulateSampleBoard. When Create
    // returns false, its error is printed to err directly rather than thrown, and init exits
    // WcctlBoardFailed.
    if (!BoardAdmin::Create(dir, options, &error,
                            [&](BoardAdmin& admin) { return PopulateSampleBoard(admin, users, seed); })) {
        err << "wcctl: " << FromBoard(error) << "\n";
        return WcctlBoardFailed;
    }
    out << "made a board in " << dir << ": " << users + 1 << " users (sysop " << FromBoard(options.sysopName)
        << "), nodes 1 to " << options.nodes << " waiting for calls\n";
    return WcctlOk;
}

int NodeCommand(const std::vector<std::string>& args, std::size_t from, const std::string& boardDir,
                std::ostream& out)
{
    // Parse allows --speed, --sign-on, --nav and --local for every action; the check below refuses
    // them unless the action is logon.
    const CommandLine cl = Parse(args, from, {"--speed", "--sign-on"}, {"--nav", "--local"});
    if (cl.help) {
        out << NodeHelp;
        return WcctlOk;
    }
    if (cl.words.empty())
        throw Failure{WcctlRefused, "node needs a node number and an action (see wcctl node --help)"};
    // The number is checked before the action, so node 0 fails on the number even when no action
    // follows.
    const int node = NodeNumber(cl.words[0]);
    if (cl.words.size() < 2)
        throw Failure{WcctlRefused,
                      "node " + cl.words[0] +
                          " needs an action: logon, activity, logoff, refuse, down, up or show"};
    const std::string action = cl.words[1];
    const std::string rest = Joined(cl.words, 2);
    // logon and activity need text after the action, and every other action must have none. For
    // example, node 3 logoff now is refused.
    const bool takesText = action == "logon" || action == "activity";
    if (takesText && rest.empty())
        throw Failure{WcctlRefused, "node " + std::to_string(node) + " " + action +
                                        (action == "logon" ? " needs a user's name" : " needs a text")};
    if (!takesText && !rest.empty())
        throw Failure{WcctlRefused, "node " + std::to_string(node) + " " + action + " takes no text"};
    if (action != "logon" &&
        (cl.has("--speed") || cl.has("--nav") || cl.has("--local") || cl.has("--sign-on")))
        throw Failure{WcctlRefused, "--speed, --nav, --local and --sign-on go with logon only"};

    // Most argument checks come before the board is opened. The --local and --speed conflict and
    // the --sign-on value are checked only after Require.
    BoardAdmin admin(boardDir);
    Require(admin);
    bool ok = false;
    if (action == "logon") {
        // --local changes the default speed to local. Giving both --local and --speed is refused
        // on the next line, after this default is computed.
        std::string speed = cl.value("--speed", cl.has("--local") ? "local" : "28800");
        if (cl.has("--local") && cl.has("--speed"))
            throw Failure{WcctlRefused, "--local sets the speed \"local\": give either --local or --speed"};
        // Waits 0 to 60 seconds, truncated to whole milliseconds: 0.25 sleeps 250 ms and 0.0015
        // sleeps 1 ms.
        const double pause = cl.has("--sign-on") ? Seconds(cl.value("--sign-on"), 0, 60, "--sign-on") : 1.0;
        // Ctrl+C during the sign-on pause takes effect once the caller is on: the node is never
        // left signing on.
        sigset_t stops, old;
        // SIGINT and SIGTERM are blocked, not ignored. A signal arriving in this window stays
        // pending and is delivered when the old mask is restored after completeLogon.
        sigemptyset(&stops);
        sigaddset(&stops, SIGINT);
        sigaddset(&stops, SIGTERM);
        sigprocmask(SIG_BLOCK, &stops, &old);
        // The pause and completeLogon run only when beginLogon succeeds. A failed beginLogon
        // leaves ok false, which leads to Fail below.
        ok = admin.beginLogon(node, ToBoard(rest), ToBoard(speed), cl.has("--nav"));
        if (ok) {
            std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int64_t>(pause * 1000)));
            ok = admin.completeLogon(node);
        }
        // Restores the mask on both the success and the failure path, before any output or Fail.
        sigprocmask(SIG_SETMASK, &old, nullptr);
        if (ok) {
            // Read again after completeLogon, so the printed name and speed are those in the node
            // record.
            TWildcatNodeInfo info;
            admin.nodeInfo(node, info);
            out << FromBoard(info.UserName()) << " is on node " << node << " at " << FromBoard(info.Speed())
                << "\n";
        }
    } else if (action == "activity") {
        ok = admin.setActivity(node, ToBoard(rest));
    } else if (action == "logoff") {
        TWildcatNodeInfo info;
        // Reads the node before logoff so the departing caller's name can still be printed; logoff
        // runs only if that read succeeded.
        ok = admin.nodeInfo(node, info) && admin.logoff(node);
        if (ok)
            out << FromBoard(info.UserName()) << " left node " << node << "\n";
    } else if (action == "refuse") {
        ok = admin.refuse(node);
    } else if (action == "down") {
        ok = admin.down(node);
    } else if (action == "up") {
        ok = admin.up(node);
    } else if (action == "show") {
        TWildcatNodeInfo info;
        ok = admin.nodeInfo(node, info);
        if (ok) {
            // Start and latest times print as date then time; a zero date shows as --/--/--.
            out << "node " << node << ": status " << info.Status() << ", refusal mode " << info.RefusalMode()
                << "\n  user " << info.UserId() << " " << FromBoard(info.UserName()) << "\n  activity "
                << FromBoard(info.Activity()) << "\n  speed " << FromBoard(info.Speed()) << "\n  start "
                << DateText(info.StartTime()) << " " << FileTimeTimeText(info.StartTime()) << ", latest "
                << DateText(info.LastStatusTime()) << " " << FileTimeTimeText(info.LastStatusTime()) << "\n";
        }
    } else {
        throw Failure{WcctlRefused, "unknown node action \"" + action +
                                        "\" (logon, activity, logoff, refuse, down, up, show)"};
    }
    // Any action whose admin call returned false ends here with the admin's status and error.
    if (!ok)
        Fail(admin);
    return WcctlOk;
}

int MailCommand(const std::vector<std::string>& args, std::size_t from, const std::string& boardDir,
                std::ostream& out)
{
    const CommandLine cl = Parse(args, from, {"--from", "--subject", "--conference"}, {});
    if (cl.help) {
        out << MailHelp;
        return WcctlOk;
    }
    // The addressee may be several words: mail Ann Lee --from ... addresses "Ann Lee".
    const std::string to = Joined(cl.words, 0);
    if (to.empty())
        throw Failure{WcctlRefused, "mail needs the addressee's name (see wcctl mail --help)"};
    if (!cl.has("--from") || !cl.has("--subject"))
        throw Failure{WcctlRefused, "mail needs --from NAME and --subject TEXT"};
    // Defaults to conference 0. The range check is fixed at 1000000 and does not depend on the
    // conferences the board holds.
    const int conference =
        cl.has("--conference") ? Number(cl.value("--conference"), 0, 1000000, "--conference") : 0;
    BoardAdmin admin(boardDir);
    Require(admin);
    const int32_t number = admin.addMessage(conference, ToBoard(cl.value("--from")), ToBoard(to),
                                            ToBoard(cl.value("--subject")));
    // addMessage returns the new message number; 0 means it failed.
    if (number == 0)
        Fail(admin);
    // The addressee is printed as typed, in UTF-8, not as converted for the board.
    out << "message " << number << " in conference " << conference << " waits for " << to << "\n";
    return WcctlOk;
}

void ListUsers(BoardAdmin& admin, bool byName, std::ostream& out)
{
    // admin.ok() is checked after the call because a failed read shows up only in the admin's
    // status, not in the returned vector.
    const std::vector<TUserRec> users = admin.users(byName);
    if (!admin.ok())
        Fail(admin);
    // Columns are padded on CP1252 bytes and converted afterwards, so widths count one byte per
    // board character.
    out << FromBoard(PadText("Id", ' ', 6, "L") + "  " + PadText("Name", ' ', 28, "R") + "  " +
                     PadText("Security", ' ', 12, "R") + "  " + PadText("From", ' ', 24, "R") + "  " +
                     "Last call   Calls")
        << "\n";
    for (const TUserRec& u : users) {
        // Only security profile slot 0 is listed here; ShowUser shows the other slots as Access.
        out << FromBoard(PadText(std::to_string(u.Id()), ' ', 6, "L") + "  " +
                         PadText(u.name(), ' ', 28, "R") + "  " +
                         PadText(u.SecurityProfile(0), ' ', 12, "R") + "  " +
                         PadText(u.From(), ' ', 24, "R") + "  " + DateText(u.LastCall()) + "  " +
                         PadText(std::to_string(u.TimesOn()), ' ', 6, "L"))
            << "\n";
    }
    out << users.size() << " users\n";
}

void ShowUser(const TUserRec& u, std::ostream& out)
{
    // Labels are left-aligned in 18 columns; std::left stays set on out after ShowUser returns.
    auto line = [&](const char* label, const std::string& value) {
        out << std::left << std::setw(18) << label << FromBoard(value) << "\n";
    };
    line("Id:", std::to_string(u.Id()));
    line("Name:", u.name());
    line("Real name:", u.RealName());
    line("Title:", u.Title());
    line("From:", u.From());
    // Joins City, then ", State" only when State is not empty, then Zip and Country with blanks.
    // Empty parts still leave their blanks behind.
    line("Address:",
         u.City() + (u.State().empty() ? "" : ", " + u.State()) + " " + u.Zip() + " " + u.Country());
    line("Phone:", u.Phone());
    line("Security:", u.SecurityProfile(0));
    std::string access;
    // Joins the non-empty slots 1 to 9 with ", ", skipping empty slots in between.
    for (int i = 1; i < TUserRec::SecurityProfileCount; ++i)
        if (!u.SecurityProfile(i).empty())
            access += (access.empty() ? "" : ", ") + u.SecurityProfile(i);
    line("Access:", access);
    line("First call:", DateText(u.FirstCall()));
    line("Last call:", DateText(u.LastCall()) + " " + FileTimeTimeText(u.LastCall()));
    line("Birthdate:", DateText(u.Birthdate()));
    line("Expires:", DateText(u.ExpirationDate()));
    line("Calls:", std::to_string(u.TimesOn()));
    line("Minutes logged:", std::to_string(u.MinutesLogged()));
    line("Messages written:", std::to_string(u.MsgsWritten()));
    line("Uploads:", std::to_string(u.Uploads()) + " (" + std::to_string(u.TotalUploadKbytes()) + " KB)");
    line("Downloads:",
         std::to_string(u.Downloads()) + " (" + std::to_string(u.TotalDownloadKbytes()) + " KB)");
    line("Balance:", FormatCents(u.SubscriptionBalance()));
    line("Locked out:", u.AccountLockedOut() ? "yes" : "no");
}

int UsersCommand(const std::vector<std::string>& args, std::size_t from, const std::string& boardDir,
                 std::ostream& out)
{
    // --by-name is a flag for list. --profile and --password take values and are required only by
    // add.
    const CommandLine cl = Parse(args, from, {"--profile", "--password"}, {"--by-name"});
    if (cl.help) {
        out << UsersHelp;
        return WcctlOk;
    }
    if (cl.words.empty())
        throw Failure{WcctlRefused, "users needs list, show or add (see wcctl users --help)"};
    const std::string action = cl.words[0];
    // The name is everything after the action, joined with blanks, so users show Ann Lee looks up
    // "Ann Lee".
    const std::string name = Joined(cl.words, 1);
    if (action == "list") {
        if (!name.empty())
            throw Failure{WcctlRefused, "users list takes no name"};
        BoardAdmin admin(boardDir);
        Require(admin);
        ListUsers(admin, cl.has("--by-name"), out);
    } else if (action == "show") {
        if (name.empty())
            throw Failure{WcctlRefused, "users show needs a user's name"};
        BoardAdmin admin(boardDir);
        Require(admin);
        TUserRec user;
        if (!admin.findUser(ToBoard(name), user))
            Fail(admin);
        ShowUser(user, out);
    } else if (action == "add") {
        if (name.empty())
            throw Failure{WcctlRefused, "users add needs a name"};
        if (!cl.has("--profile") || !cl.has("--password"))
            throw Failure{WcctlRefused, "users add needs --profile P and --password W"};
        // Refused before the board is opened: the record would keep only what fits.
        if (ToBoard(name).size() >= TUserRec::wName)
            throw Failure{WcctlRefused, "a user's name must have at most " +
                                            std::to_string(TUserRec::wName - 1) + " characters, not " +
                                            std::to_string(ToBoard(name).size())};
        // Same rule for the password: its CP1252 length must stay below wPassword, so at most 31
        // bytes.
        if (ToBoard(cl.value("--password")).size() >= TUserRec::wPassword)
            throw Failure{WcctlRefused, "the password must have at most " +
                                            std::to_string(TUserRec::wPassword - 1) + " characters"};
        BoardAdmin admin(boardDir);
        Require(admin);
        // addUser returns the new id, with 0 meaning failure.
        const uint32_t id =
            admin.addUser(ToBoard(name), ToBoard(cl.value("--profile")), ToBoard(cl.value("--password")));
        if (id == 0) {
            // An unknown profile gets a message listing the names admin.profiles(0) returns; every
            // other failure goes to Fail.
            if (admin.status() == BoardAdmin::Status::NoSuchProfile) {
                std::string known;
                for (const std::string& p : admin.profiles(0))
                    known += (known.empty() ? "" : ", ") + p;
                throw Failure{WcctlRefused, "no security profile \"" + cl.value("--profile") +
                                                "\" (the board has " + FromBoard(known) + ")"};
            }
            Fail(admin);
        }
        // Prints the name as typed, not as stored on the board.
        out << "added user " << id << ": " << name << "\n";
    } else {
        throw Failure{WcctlRefused, "unknown users action \"" + action + "\" (list, show, add)"};
    }
    return WcctlOk;
}

} // namespace

int RunWcctl(const std::vector<std::string>& argsIn, std::ostream& out, std::ostream& err)
{
    try {
        // --board DIR may stand anywhere.
        std::vector<std::string> args;
        std::string boardDir;
        // --board DIR and --board=DIR are removed wherever they appear, even after the subcommand,
        // and a later one overrides an earlier one. --board as the last argument is refused.
        for (std::size_t i = 0; i < argsIn.size(); ++i) {
            if (argsIn[i] == "--board") {
                if (i + 1 >= argsIn.size())
                    throw Failure{WcctlRefused, "--board needs a directory"};
                boardDir = argsIn[++i];
            } else if (argsIn[i].compare(0, 8, "--board=") == 0) {
                boardDir = argsIn[i].substr(8);
            } else {
                args.push_back(argsIn[i]);
            }
        }
        // Also reached with --board= and nothing after it, since that leaves boardDir empty.
        if (boardDir.empty())
            boardDir = DefaultBoardDirectory();

        // With no command at all, prints the main help to err and exits WcctlRefused, unlike
        // --help, which prints to out and exits WcctlOk.
        if (args.empty()) {
            err << MainHelp;
            return WcctlRefused;
        }
        const std::string& command = args[0];
        // Recognized only as the first word; help after a subcommand is handled by that
        // subcommand's Parse.
        if (command == "--help" || command == "-h" || command == "help") {
            out << MainHelp;
            return WcctlOk;
        }
        if (command == "--version") {
            out << WcctlVersion << "\n";
            return WcctlOk;
        }
        if (command == "init")
            return Init(args, 1, boardDir, out, err);
        if (command == "node")
            return NodeCommand(args, 1, boardDir, out);
        if (command == "mail")
            return MailCommand(args, 1, boardDir, out);
        if (command == "users")
            return UsersCommand(args, 1, boardDir, out);
        // simulate is parsed and its board opened and checked here. The values of --nodes, --pace,
        // --for and --seed are left for Simulate to check.
        if (command == "simulate") {
            const CommandLine cl = Parse(args, 1, {"--nodes", "--pace", "--for", "--seed"}, {"--quiet"});
            if (cl.help) {
                out << SimulateHelp;
                return WcctlOk;
            }
            if (!cl.words.empty())
                throw Failure{WcctlRefused,
                              "simulate takes options only, not \"" + Joined(cl.words, 0) + "\""};
            BoardAdmin admin(boardDir);
            Require(admin);
            return Simulate(admin, cl, out, err);
        }
        throw Failure{WcctlRefused, "unknown command \"" + command +
                                        "\" (init, node, mail, users, simulate, page; see --help)"};
    } catch (const Failure& f) {
        err << "wcctl: " << f.text << "\n";
        return f.code;
    } catch (const std::exception& e) {
        err << "wcctl: " << e.what() << "\n";
        return WcctlBoardFailed;
    }
}
