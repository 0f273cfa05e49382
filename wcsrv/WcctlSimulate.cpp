// wcctl simulate: callers come and go on the nodes until stopped or for a given time.

#include "common/Text.h"
#include "wcsrv/BoardFiles.h"
#include "wcsrv/BoardSample.h"
#include "wcsrv/Wcctl.h"
#include "wcsrv/WcctlSupport.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <thread>

namespace wcctl {
namespace {

// Set by the signal handler and polled by the round loop, the node loop and the sleep loop;
// StopSignals resets it so a second simulation in the same process does not stop at once.
volatile std::sig_atomic_t g_stop = 0;

// Only stores to a sig_atomic_t flag, which is all this handler needs to do while the simulation
// is between steps.
extern "C" void OnStopSignal(int)
{
    g_stop = 1;
}

// SIGINT and SIGTERM stop the simulation while it runs; the old handlers come back after.
class StopSignals
{
public:
    // Installs one handler for both signals with an empty mask and no flags, keeping the previous
    // actions so the destructor can put them back.
    StopSignals()
    {
        g_stop = 0;
        struct sigaction sa = {};
        sa.sa_handler = OnStopSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &m_oldInt);
        sigaction(SIGTERM, &sa, &m_oldTerm);
    }
    // Restores the saved actions on every way out of Simulate once the object exists, including an
    // exception thrown by a step.
    ~StopSignals()
    {
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction m_oldInt = {};
    struct sigaction m_oldTerm = {};
};

enum class Kind { Modem, Navigator, Web, Local };

// One caller on one node; userId lets step notice that the node now holds someone else, and steps
// counts the rounds since the logon completed.
struct Call
{
    Kind kind = Kind::Modem;
    uint32_t userId = 0;
    std::string name;
    bool newUser = false;
    int steps = 0;
};

// Repeated entries weight the uniform pick: 28800 and 33600 each come up 2 times in 8 (25%), the
// other speeds 1 in 8.
const char* const ModemSpeeds[] = {"2400", "9600", "14400", "19200", "28800", "28800", "33600", "33600"};
const char* const Activities[] = {"Reading messages", "File area", "Downloading files", "Uploading a file",
                                  "Playing doors",    "Bulletins", "Writing a message", "Who's online",
                                  "QWK download",     "Main Menu", "Chat with sysop"};
const char* const NavigatorActivities[] = {"wcNAVIGATOR Reading mail", "wcNAVIGATOR File library",
                                           "wcNAVIGATOR Message areas", "wcNAVIGATOR Chat",
                                           "wcNAVIGATOR Main Menu"};
const char* const WebActivities[] = {"Web: Reading messages", "Web: File library", "Web: Bulletins",
                                     "Web: User list", "Web: Main Menu"};
const char* const SysopSubjects[] = {"Question about my access", "Door game request", "Thanks for the board!",
                                     "Upload waiting for you", "Can't find a file"};

// Picks a uniform index from 0 to N-1 inclusive, with N taken from the array type.
template <typename T, std::size_t N> const T& Pick(std::mt19937& rng, const T (&items)[N])
{
    return items[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)];
}

// Local wall-clock time as HH:MM:SS, 8 characters plus the terminator, which fits in 16.
std::string ClockText()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &tm);
    return text;
}

} // namespace

// Defaults: the board's configured node count, a 2-second pace, and no time limit (--for 0 means
// only a signal stops it); a fixed --seed repeats the same sequence of random choices.
int Simulate(BoardAdmin& admin, const CommandLine& cl, std::ostream& out, std::ostream& err)
{
    const int nodes = cl.has("--nodes") ? Number(cl.value("--nodes"), 1, BoardMaxNodes, "--nodes")
                                        : admin.configuredNodes();
    const double pace = cl.has("--pace") ? Seconds(cl.value("--pace"), 0.01, 3600, "--pace") : 2.0;
    const double forSeconds = cl.has("--for") ? Seconds(cl.value("--for"), 0.1, 1e9, "--for") : 0.0;
    const bool quiet = cl.has("--quiet");
    std::mt19937 rng(cl.has("--seed")
                         ? static_cast<uint32_t>(Number(cl.value("--seed"), 0, 2147483647, "--seed"))
                         : std::random_device{}());
    // True for percent of the 100 equally likely rolls 0..99; chance(25) is true on rolls 0 to 24.
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };

    TMakewild sys;
    if (!admin.system(sys))
        throw Failure{ExitCodeOf(admin.status()), FromBoard(admin.error())};
    const std::string sysop = sys.SysopName();
    // Snapshot of ids and names taken once; startCall appends each new user it creates so later
    // calls can pick them.
    std::vector<std::pair<uint32_t, std::string>> users;
    for (const TUserRec& u : admin.users())
        users.emplace_back(u.Id(), u.name());
    // The user walk is checked once, after it ends, so a board failure during it still stops the
    // command.
    if (!admin.ok())
        throw Failure{ExitCodeOf(admin.status()), FromBoard(admin.error())};

    auto say = [&](int node, const std::string& text) {
        if (!quiet)
            out << ClockText() << " node " << node << ": " << FromBoard(text) << std::endl;
    };
    auto warn = [&](int node) {
        err << "wcctl: node " << node << ": " << FromBoard(admin.error()) << std::endl;
    };

    std::map<int, Call> calls;
    int callCount = 0;
    // Linear scan of the active calls, so one user is never signed on at two nodes.
    auto onAnotherNode = [&](uint32_t id) {
        for (const auto& [n, c] : calls)
            if (c.userId == id)
                return true;
        return false;
    };

    // Roll 0-49 gives Modem, 50-64 Navigator, 65-84 Web, 85-99 Local; half the local calls are the
    // sysop, 12% of the others create a new user, and the rest pick an existing user.
    auto startCall = [&](int node) {
        Call call;
        const int roll = std::uniform_int_distribution<int>(0, 99)(rng);
        call.kind = roll < 50   ? Kind::Modem
                    : roll < 65 ? Kind::Navigator
                    : roll < 85 ? Kind::Web
                                : Kind::Local;
        if (call.kind == Kind::Local && chance(50)) {
            call.name = sysop;
        } else if (call.kind != Kind::Local && chance(12)) {
            const uint32_t id = AddSampleCaller(admin, rng, "New User");
            TUserRec rec;
            // If the new user cannot be added or read back, the node gets no call this round.
            if (id == 0 || !admin.findUser(id, rec)) {
                warn(node);
                return;
            }
            users.emplace_back(id, rec.name());
            call.name = rec.name();
            call.newUser = true;
        } else if (!users.empty()) {
            call.name = users[std::uniform_int_distribution<std::size_t>(0, users.size() - 1)(rng)].second;
        }
        TUserRec rec;
        // With no users, an unknown name or a user busy elsewhere, the node stays waiting and gets
        // another 25% try next round.
        if (call.name.empty() || !admin.findUser(call.name, rec) || onAnotherNode(rec.Id()))
            return;
        call.userId = rec.Id();
        const std::string speed = call.kind == Kind::Web     ? "HTTP"
                                  : call.kind == Kind::Local ? "local"
                                                             : Pick(rng, ModemSpeeds);
        // Only a Failed status is reported; other refusals pass silently.
        if (!admin.beginLogon(node, call.name, speed, call.kind == Kind::Navigator)) {
            if (admin.status() == BoardAdmin::Status::Failed)
                warn(node);
            return;
        }
        ++callCount;
        say(node, call.name + (call.newUser ? " (new user)" : "") + " signs on at " + speed);
        // Recorded only after the logon began, so the next round completes it.
        calls[node] = call;
    };

    auto nextActivity = [&](const Call& call) -> std::string {
        // steps is already 1 on the first activity, so a new user's first activity is always the
        // questionnaire or form.
        if (call.newUser && call.steps == 1)
            return call.kind == Kind::Web ? "Web: New user form" : "New user questionnaire";
        switch (call.kind) {
        case Kind::Navigator:
            return Pick(rng, NavigatorActivities);
        case Kind::Web:
            return Pick(rng, WebActivities);
        default:
            return Pick(rng, Activities);
        }
    };

    auto endCall = [&](int node, Call& call) {
        // The sysop never writes to himself; new users leave mail 60% of the time, others 20%; a
        // zero id from addMessage means nothing was posted.
        if (call.name != sysop && (call.newUser ? chance(60) : chance(20))) {
            const std::string subject = call.newUser ? "New user here - hello!" : Pick(rng, SysopSubjects);
            if (admin.addMessage(0, call.name, sysop, subject) != 0)
                say(node, call.name + " leaves mail for the sysop: " + subject);
        }
        if (admin.logoff(node))
            say(node, call.name + " logs off");
        else if (admin.status() == BoardAdmin::Status::Failed)
            warn(node);
    };

    // Advances one node by one round: start a call, finish a logon, show an activity, hang up, or
    // only touch the node.
    auto step = [&](int node) {
        TWildcatNodeInfo info;
        if (!admin.nodeInfo(node, info)) {
            warn(node);
            return;
        }
        auto it = calls.find(node);
        if (it == calls.end()) {
            // A call may start only on a waiting node that refuses nothing.
            if (info.Status() == nsWaitingForCall && info.RefusalMode() == 0 && chance(25))
                startCall(node);
            return;
        }
        Call& call = it->second;
        // No logoff or mail is sent for a call ended elsewhere; the entry is just forgotten.
        if (info.Status() < nsSigningOn || info.UserId() != call.userId) { // someone else ended the call
            calls.erase(it);
            return;
        }
        // Completing the logon takes its own round after beginLogon.
        if (info.Status() == nsSigningOn) {
            if (admin.completeLogon(node))
                say(node, call.name + " is on");
            else
                warn(node);
            return;
        }
        // Rounds: start, complete, steps 1, 2, 3; so the earliest hang-up is the fifth round,
        // about 8 seconds after sign-on at the default 2-second pace.
        ++call.steps;
        if (call.steps >= 3 && chance(15)) {
            endCall(node, call);
            calls.erase(it);
        } else if (call.steps == 1 || chance(45)) {
            const std::string activity = nextActivity(call);
            if (admin.setActivity(node, activity))
                say(node, call.name + ": " + activity);
        } else if (!admin.touch(node)) {
            warn(node);
        }
    };

    StopSignals signals;
    using SteadyClock = std::chrono::steady_clock;
    const auto start = SteadyClock::now();
    // Truncated to whole milliseconds; with --for 0, timeUp is never true.
    const auto deadline = start + std::chrono::milliseconds(static_cast<int64_t>(forSeconds * 1000));
    auto timeUp = [&] { return forSeconds > 0 && SteadyClock::now() >= deadline; };
    if (!quiet)
        out << "simulating callers on nodes 1 to " << nodes << " of " << admin.directory()
            << (forSeconds > 0 ? "" : " (Ctrl+C stops)") << std::endl;
    // The stop flag is also checked between nodes, so a signal ends the round early.
    while (!g_stop && !timeUp()) {
        for (int node = 1; node <= nodes && !g_stop; ++node)
            step(node);
        const auto wake = SteadyClock::now() + std::chrono::milliseconds(static_cast<int64_t>(pace * 1000));
        // Sleeps in 20 ms slices so a signal or the deadline is noticed within about 20 ms, not
        // after a whole pace.
        while (!g_stop && !timeUp() && SteadyClock::now() < wake)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Leave the nodes waiting for calls.
    for (auto& [node, call] : calls) {
        TWildcatNodeInfo info;
        // Only calls still held by their user are ended, which may leave one last sysop mail each.
        if (admin.nodeInfo(node, info) && info.Status() >= nsSigningOn && info.UserId() == call.userId)
            endCall(node, call);
    }
    if (!quiet)
        out << "simulation ended after " << callCount << " calls" << std::endl;
    // Warnings printed along the way do not change the exit code.
    return WcctlOk;
}

} // namespace wcctl
