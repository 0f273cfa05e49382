/*
 * Generates plausible callers, messages and activity-log lines for a board through BoardAdmin,
 * drawing every random choice from a std::mt19937. Fixed tables of names, places, subjects and
 * words feed small helpers that pick entries, dates and phone numbers. FillCaller fills one user
 * record from them, and FreeName finds a name not yet in use. AddSampleCaller adds one new caller,
 * while PopulateSampleBoard, inside a single admin batch, adds many callers, then public messages,
 * mail with read state, and past calls in the activity logs of the first nodes.
 */
#include "wcsrv/BoardSample.h"

#include "common/FileTime.h"
#include "common/Text.h"
#include "wcsrv/BoardAdmin.h"
#include "wcsrv/BoardFiles.h"

#include "common/Clock.h"

#include <array>
#include <set>
#include <vector>

namespace {

// Written as UTF-8; the accented entries here and in LastNames are turned into single Windows-1252
// bytes by Ansi before use.
const char* const FirstNames[] = {
    "James",     "Mary",    "Robert",  "Patricia", "John",      "Jennifer", "Michael",  "Linda",     "David",
    "Elizabeth", "William", "Barbara", "Richard",  "Susan",     "Joseph",   "Jessica",  "Thomas",    "Sarah",
    "Charles",   "Karen",   "Daniel",  "Nancy",    "Matthew",   "Lisa",     "Anthony",  "Betty",     "Mark",
    "Margaret",  "Donald",  "Sandra",  "Steven",   "Ashley",    "Paul",     "Kimberly", "Andrew",    "Emily",
    "Joshua",    "Donna",   "Kenneth", "Michelle", "Kevin",     "Carol",    "Brian",    "Amanda",    "George",
    "Melissa",   "Edward",  "Deborah", "Ronald",   "Stephanie", "Timothy",  "Rebecca",  "Jason",     "Laura",
    "Jeffrey",   "Sharon",  "Ryan",    "Cynthia",  "Gary",      "Kathleen", "Nicholas", "Amy",       "Eric",
    "Shirley",   "Jacob",   "Angela",  "Larry",    "Helen",     "Frank",    "Anna",     "Scott",     "Brenda",
    "Raymond",   "Pamela",  "Gregory", "Nicole",   "Samuel",    "Ruth",     "Patrick",  "Katherine", "René",
    "Zoë",       "André",   "Chloé"};

const char* const LastNames[] = {
    "Smith",     "Johnson",  "Williams",  "Brown",    "Jones",    "Garcia",   "Miller",   "Davis",
    "Rodriguez", "Martinez", "Hernandez", "Lopez",    "Gonzalez", "Wilson",   "Anderson", "Thomas",
    "Taylor",    "Moore",    "Jackson",   "Martin",   "Lee",      "Perez",    "Thompson", "White",
    "Harris",    "Sanchez",  "Clark",     "Ramirez",  "Lewis",    "Robinson", "Walker",   "Young",
    "Allen",     "King",     "Wright",    "Scott",    "Torres",   "Nguyen",   "Hill",     "Flores",
    "Green",     "Adams",    "Nelson",    "Baker",    "Hall",     "Rivera",   "Campbell", "Mitchell",
    "Carter",    "Roberts",  "Gomez",     "Phillips", "Evans",    "Turner",   "Diaz",     "Parker",
    "Cruz",      "Edwards",  "Collins",   "Reyes",    "Stewart",  "Morris",   "Morales",  "Murphy",
    "Cook",      "Rogers",   "Gutierrez", "Ortiz",    "Morgan",   "Cooper",   "Peterson", "Bailey",
    "Reed",      "Kelly",    "Howard",    "Ramos",    "Kim",      "Cox",      "Ward",     "Richardson",
    "Watson",    "Brooks",   "Chavez",    "Wood",     "Bennett",  "Gray",     "Mendoza",  "Ruiz",
    "Hughes",    "Price",    "Sanders",   "Müller",   "Côté",     "Ångström"};

// city, state and zip feed the record's location fields; area is the phone prefix used by Phone.
struct Place
{
    const char* city;
    const char* state;
    const char* zip;
    const char* area;
};

const Place Places[] = {
    {"Portland", "OR", "97201", "503"},   {"Seattle", "WA", "98101", "206"},
    {"Boise", "ID", "83702", "208"},      {"Sacramento", "CA", "95814", "916"},
    {"Fresno", "CA", "93721", "559"},     {"Reno", "NV", "89501", "775"},
    {"Tucson", "AZ", "85701", "520"},     {"Denver", "CO", "80202", "303"},
    {"Omaha", "NE", "68102", "402"},      {"Tulsa", "OK", "74103", "918"},
    {"Austin", "TX", "78701", "512"},     {"El Paso", "TX", "79901", "915"},
    {"Des Moines", "IA", "50309", "515"}, {"Madison", "WI", "53703", "608"},
    {"Duluth", "MN", "55802", "218"},     {"Peoria", "IL", "61602", "309"},
    {"Dayton", "OH", "45402", "937"},     {"Lansing", "MI", "48933", "517"},
    {"Louisville", "KY", "40202", "502"}, {"Knoxville", "TN", "37902", "865"},
    {"Raleigh", "NC", "27601", "919"},    {"Richmond", "VA", "23219", "804"},
    {"Albany", "NY", "12207", "518"},     {"Hartford", "CT", "06103", "860"},
    {"Portland", "ME", "04101", "207"},   {"Burlington", "VT", "05401", "802"},
    {"Savannah", "GA", "31401", "912"},   {"Tampa", "FL", "33602", "813"},
    {"Mobile", "AL", "36602", "251"},     {"Baton Rouge", "LA", "70802", "225"},
};

const char* const Subjects[] = {"Welcome aboard!",
                                "Door game high scores",
                                "Modem settings for 33.6k",
                                "New files this week",
                                "Anyone tried the new QWK reader?",
                                "FidoNet echo question",
                                "Trade: 2400 baud modem",
                                "Chat tonight?",
                                "Sysop, a quick question",
                                "Upload ratio",
                                "Thanks for the validation",
                                "Bug in the file list",
                                "Looking for a Pascal compiler",
                                "ANSI art contest",
                                "Weekend maintenance",
                                "Re: Door game high scores",
                                "Lost my password",
                                "Greetings from the west coast",
                                "Selling my old 486",
                                "Message base cleanup"};

const char* const Words[] = {"falcon", "harbor", "maple", "orbit",   "tundra", "copper",
                             "willow", "quartz", "ember", "lantern", "meadow", "cobalt"};

// FILETIME tick counts for one day and one minute, so dates are made by adding to or subtracting
// from a FILETIME.
constexpr uint64_t Day = 24ULL * 3600ULL * FileTimeTicksPerSecond;
constexpr uint64_t Minute = 60ULL * FileTimeTicksPerSecond;

template <typename T, std::size_t N> const T& Pick(std::mt19937& rng, const T (&items)[N])
{
    // Each entry is equally likely: the index is drawn from 0 to N-1 inclusive.
    return items[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)];
}

int Between(std::mt19937& rng, int low, int high)
{
    // Both ends are included, so Between(rng, 0, 1) gives 0 or 1 with even odds; low must not
    // exceed high.
    return std::uniform_int_distribution<int>(low, high)(rng);
}

uint64_t DateYearsAgo(std::mt19937& rng, uint64_t now, int minDays, int maxDays)
{
    // A whole number of days back plus a random minute of the day: drawing 100 days and 300
    // minutes gives now less 100 days and 5 hours.
    return now - static_cast<uint64_t>(Between(rng, minDays, maxDays)) * Day -
           static_cast<uint64_t>(Between(rng, 0, 24 * 60 - 1)) * Minute;
}

std::string Phone(std::mt19937& rng, const Place& place)
{
    char text[16];
    // Area code, the 555 exchange and a zero-padded four-digit line, such as "503-555-0142": 12
    // characters, within the 16-byte buffer.
    std::snprintf(text, sizeof text, "%s-555-%04d", place.area, Between(rng, 100, 9999));
    return text;
}

// The Windows-1252 form of the UTF-8 names above.
std::string Ansi(const char* utf8)
{
    std::string out;
    for (const char* p = utf8; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            out += *p;
        } else if ((c & 0xE0) == 0xC0 && p[1]) {
            out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(p[1]) & 0x3F));
            ++p;
        }
    }
    return out;
}

// 24 appears twice, so it is drawn two times in five.
const int PageLengths[] = {24, 24, 25, 43, 50};
const char* const SampleSpeeds[] = {"14400", "28800", "33600", "HTTP", "2400"};

// Fills a caller's record. years: how long ago the first call may lie.
void FillCaller(TUserRec& user, std::mt19937& rng, uint64_t now, const std::string& profile, bool fresh)
{
    // The name must be set before the call, since the real name is copied from it; one place
    // supplies city, state, zip and phone area so they agree.
    const Place& place = Pick(rng, Places);
    user.setRealName(user.name());
    user.setFrom(std::string(place.city) + ", " + place.state);
    user.setTextAt(TUserRec::oCity, TUserRec::wCity, place.city);
    user.setTextAt(TUserRec::oState, TUserRec::wState, place.state);
    user.setTextAt(TUserRec::oZip, TUserRec::wZip, place.zip);
    user.setTextAt(TUserRec::oCountry, TUserRec::wCountry, "USA");
    user.setPhone(Phone(rng, place));
    user.setPassword(std::string(Pick(rng, Words)) + std::to_string(Between(rng, 10, 99)));
    // Kind 0 is the security profile; PopulateSampleBoard sets kind 1 afterwards for some callers.
    user.setSecurityProfile(0, profile);
    user.setTextAt(TUserRec::oLanguage, TUserRec::wLanguage, "English");
    user.setInt32At(TUserRec::oSex, Between(rng, 0, 1));
    user.setInt32At(TUserRec::oEditor, Between(rng, 0, 1));
    user.setInt32At(TUserRec::oHelpLevel, Between(rng, 0, 2));
    user.setInt32At(TUserRec::oProtocol, Between(rng, 0, 3));
    user.setInt32At(TUserRec::oTermType, Between(rng, 0, 2));
    user.setInt32At(TUserRec::oFileDisplay, Between(rng, 0, 1));
    user.setInt32At(TUserRec::oMsgDisplay, Between(rng, 0, 1));
    user.setInt32At(TUserRec::oPacketType, Between(rng, 0, 1));
    user.setInt32At(TUserRec::oLinesPerPage, Pick(rng, PageLengths));
    user.setBoolAt(TUserRec::oHotKeys, Between(rng, 0, 1) != 0);
    user.setBoolAt(TUserRec::oQuoteOnReply, Between(rng, 0, 3) != 0);
    user.setBoolAt(TUserRec::oSortedListings, Between(rng, 0, 1) != 0);
    user.setBoolAt(TUserRec::oPageAvailable, Between(rng, 0, 4) != 0);
    user.setBoolAt(TUserRec::oEraseMorePrompt, Between(rng, 0, 1) != 0);
    user.setFileTimeAt(TUserRec::oBirthdate, DateYearsAgo(rng, now, 18 * 365, 70 * 365));
    user.setInt32At(TUserRec::oTimeLeftToday, 60);
    // A fresh caller has just signed up: first call, last call and the last new-files scan are all
    // now, and the counters stay zero.
    if (fresh) {
        user.setFirstCall(now);
        user.setLastCall(now);
        user.setFileTimeAt(TUserRec::oLastNewFiles, now);
        return;
    }
    const uint64_t first = DateYearsAgo(rng, now, 30, 6 * 365);
    // last falls a whole number of days after first, from 0 up to the full days between first and
    // now, so it never lies before the first call.
    const uint64_t last =
        first + static_cast<uint64_t>(Between(rng, 0, static_cast<int>((now - first) / Day))) * Day;
    user.setFirstCall(first);
    user.setLastCall(std::min(last, now));
    user.setFileTimeAt(TUserRec::oLastNewFiles, std::min(last, now));
    // One caller in five gets an expiration date 30 to 365 days ahead.
    if (Between(rng, 0, 4) == 0)
        user.setFileTimeAt(TUserRec::oExpirationDate,
                           now + static_cast<uint64_t>(Between(rng, 30, 365)) * Day);
    // The other counters scale with the call count: at most half as many messages, a tenth as many
    // uploads, as many downloads, and 5 to 45 minutes per call.
    const int calls = Between(rng, 1, 900);
    user.setTimesOn(calls);
    user.setInt32At(TUserRec::oMsgsWritten, Between(rng, 0, calls / 2));
    // Fewer than 10 calls give the range 0 to 0, so no uploads.
    const int ups = Between(rng, 0, calls / 10);
    const int downs = Between(rng, 0, calls);
    user.setInt32At(TUserRec::oUploads, ups);
    user.setInt32At(TUserRec::oTotalUploadKbytes, ups * Between(rng, 20, 900));
    user.setInt32At(TUserRec::oDownloads, downs);
    user.setInt32At(TUserRec::oTotalDownloadKbytes, downs * Between(rng, 20, 900));
    user.setInt32At(TUserRec::oMinutesLogged, calls * Between(rng, 5, 45));
    user.setInt32At(TUserRec::oSubscriptionBalance, Between(rng, -500, 5000));
    user.setInt32At(TUserRec::oNetMailBalance, Between(rng, 0, 2000));
    user.setInt32At(TUserRec::oConference, Between(rng, 0, 4));
}

const char* const CallActivities[] = {"Reading messages", "File area",         "Playing doors",
                                      "Bulletins",        "Writing a message", "Chat with sysop",
                                      "Who's online",     "QWK download"};

} // namespace

std::string SampleName(std::mt19937& rng)
{
    // Not checked against the board, so the name may already be in use.
    return Ansi(Pick(rng, FirstNames)) + " " + Ansi(Pick(rng, LastNames));
}

namespace {
// A free plausible name: first and last; then with a middle initial; then numbered.
std::string FreeName(BoardAdmin& admin, std::mt19937& rng, std::set<std::string>* taken)
{
    // With a taken set, the upper-cased name is reserved on its first check, so names that differ
    // only in case count as one; without it the board is asked, and only a definite NoSuchUser
    // counts as free.
    auto isFree = [&](const std::string& name) {
        if (taken)
            return taken->insert(UpperText(name)).second;
        TUserRec rec;
        return !admin.findUser(name, rec) && admin.status() == BoardAdmin::Status::NoSuchUser;
    };
    // Ten tries at plain first and last names, then thirty with a random middle initial such as
    // "Mary K. Smith".
    for (int attempt = 0; attempt < 40; ++attempt) {
        const std::string first = Ansi(Pick(rng, FirstNames));
        const std::string last = Ansi(Pick(rng, LastNames));
        std::string name = first + " " + last;
        if (attempt >= 10)
            name = first + " " + static_cast<char>('A' + Between(rng, 0, 25)) + ". " + last;
        if (isFree(name))
            return name;
    }
    // Then a new random name with a number from 2 upward until one is free; this loop has no
    // bound.
    for (int n = 2;; ++n) {
        std::string name = SampleName(rng) + " " + std::to_string(n);
        if (isFree(name))
            return name;
    }
}
} // namespace

uint32_t AddSampleCaller(BoardAdmin& admin, std::mt19937& rng, const std::string& profile)
{
    // Dates come from the real clock, and the name is checked against the board itself.
    SystemClock clock;
    TUserRec user;
    user.setName(FreeName(admin, rng, nullptr));
    FillCaller(user, rng, NowFileTime(clock), profile, true);
    return admin.addUser(user);
}

bool PopulateSampleBoard(BoardAdmin& admin, int users, uint32_t seed)
{
    // A given seed repeats the draws, but dates follow the current clock and collisions with
    // existing users change how many draws naming uses.
    std::mt19937 rng(seed);
    SystemClock clock;
    const uint64_t now = NowFileTime(clock);
    // Each step inside returns false at the first failed admin call; the result of batch is
    // returned as is.
    return admin.batch([&] {
        const std::vector<std::string> security = admin.profiles(0);
        const std::vector<std::string> access = admin.profiles(1);
        std::set<std::string> taken;
        // Users already on the board are reserved, so no sample caller repeats their names,
        // whatever the case.
        for (const TUserRec& u : admin.users())
            taken.insert(UpperText(u.name()));
        std::vector<std::string> names;
        for (int i = 0; i < users; ++i) {
            // roll 0 gives Co-Sysop (1 in 100), 1 to 44 Regular, 45 to 79 Validated, 80 to 94 New
            // User and 95 to 99 Guest.
            const int roll = Between(rng, 0, 99);
            const char* profile = roll < 1    ? "Co-Sysop"
                                  : roll < 45 ? "Regular"
                                  : roll < 80 ? "Validated"
                                  : roll < 95 ? "New User"
                                              : "Guest";
            TUserRec user;
            user.setName(FreeName(admin, rng, &taken));
            FillCaller(user, rng, now, profile, false);
            // Half of the callers also get a random access profile, when the board has any.
            if (!access.empty() && Between(rng, 0, 1) == 0)
                user.setSecurityProfile(
                    1,
                    access[static_cast<std::size_t>(Between(rng, 0, static_cast<int>(access.size()) - 1))]);
            const uint32_t id = admin.addUser(user);
            if (id == 0)
                return false;
            names.push_back(user.name());
            // One caller in five gets two user variables in the Profile section.
            if (Between(rng, 0, 4) == 0) {
                const Place& place = Pick(rng, Places);
                if (!admin.setUserVariable(id, "Profile", "DataNumber", Phone(rng, place)) ||
                    !admin.setUserVariable(id, "Profile", "Comment1", "Met at the user group meeting"))
                    return false;
            }
        }
        (void)security;
        TMakewild sys;
        if (!admin.system(sys))
            return false;
        const std::string sysop = sys.SysopName();
        // anyone() draws from names and needs at least one entry, so when no callers were added
        // nothing more is generated.
        if (names.empty())
            return true;
        auto anyone = [&] {
            return names[static_cast<std::size_t>(Between(rng, 0, static_cast<int>(names.size()) - 1))];
        };

        // Public conferences: older messages, most to All.
        const int conferences = static_cast<int>(admin.conferences().size());
        // Conference 0 carries the mail below; each public conference from 1 up gets 8 plus a
        // tenth of the user count, at most 200: 100 users give 18.
        const int perConference = std::min(200, 8 + users / 10);
        for (int conf = 1; conf < conferences; ++conf) {
            for (int i = 0; i < perConference; ++i) {
                // Messages go from oldest to newest, a third of a day apart: with 18 per
                // conference the first is 6 days old and the last 8 hours.
                const uint64_t posted = now - static_cast<uint64_t>(perConference - i) * (Day / 3);
                // Six in ten go to All, the rest to a random caller.
                const std::string to = Between(rng, 0, 9) < 6 ? "All" : anyone();
                if (admin.addMessage(conf, anyone(), to, Pick(rng, Subjects), posted) == 0)
                    return false;
            }
        }
        // Mail: the sysop has read every message sent so far, in every conference; some callers
        // have unread mail.
        TUserRec sysopRec;
        // The sysop named in the system record must have a user record, or the whole population
        // fails.
        if (!admin.findUser(sysop, sysopRec))
            return false;
        // The sysop's last-read number in each public conference is set to the count just added
        // there.
        for (int conf = 1; conf < conferences; ++conf)
            if (!admin.setLastRead(sysopRec.Id(), conf, perConference))
                return false;
        int32_t last = 0;
        // Six messages to the sysop, one a day over the past six days, each marked read; the last
        // number becomes the sysop's last-read in conference 0.
        for (int i = 0; i < 6; ++i) {
            last = admin.addMessage(0, anyone(), sysop, Pick(rng, Subjects),
                                    now - static_cast<uint64_t>(6 - i) * Day);
            if (last == 0 || !admin.markRead(0, last))
                return false;
        }
        if (!admin.setLastRead(sysopRec.Id(), 0, last))
            return false;
        // Up to 40 more mails, a third of them sent by the sysop, dated 1 to 30 days back; half
        // are marked read and the rest stay unread.
        for (int i = 0; i < std::min(40, users); ++i) {
            const int32_t n =
                admin.addMessage(0, Between(rng, 0, 2) == 0 ? sysop : anyone(), anyone(), Pick(rng, Subjects),
                                 now - static_cast<uint64_t>(Between(rng, 1, 30)) * Day);
            if (n == 0 || (Between(rng, 0, 1) == 0 && !admin.markRead(0, n)))
                return false;
        }

        // A few earlier calls in the activity logs of the first nodes.
        const int nodes = std::min(admin.configuredNodes(), 10);
        for (int node = 1; node <= nodes; ++node) {
            // The first call on each node starts 20 to 30 hours before now, since the draw is
            // multiplied by 60 minutes.
            uint64_t start = now - static_cast<uint64_t>(Between(rng, 20, 30)) * 60 * Minute;
            for (int call = 0; call < 3; ++call) {
                const std::string name = anyone();
                const std::string speed = Pick(rng, SampleSpeeds);
                std::vector<std::string> lines;
                uint64_t t = start;
                // The header line carries the upper-cased caller name, the start time, the node
                // and the connect speed; each later line starts with its own time.
                lines.push_back(UpperText(name) + " [" + FileTimeTimeText(t) + "] Node " +
                                std::to_string(node) + " at " + speed);
                lines.push_back(FileTimeTimeText(t) + " Signing on");
                lines.push_back(FileTimeTimeText(t) + " Main Menu");
                const int steps = Between(rng, 1, 4);
                for (int s = 0; s < steps; ++s) {
                    t += static_cast<uint64_t>(Between(rng, 1, 12)) * Minute;
                    lines.push_back(FileTimeTimeText(t) + " " + Pick(rng, CallActivities));
                }
                t += static_cast<uint64_t>(Between(rng, 1, 5)) * Minute;
                // The duration is whole minutes since the start: steps of 5 and 7 minutes and a
                // 3-minute logoff give "Logged off after 15 min".
                lines.push_back(FileTimeTimeText(t) + " Logged off after " +
                                std::to_string((t - start) / Minute) + " min");
                if (!admin.appendActivityLog(node, lines))
                    return false;
                // The next call begins 10 to 90 minutes after logoff; once that reaches now the
                // node gets no more calls, so each node holds 1 to 3 calls.
                start = t + static_cast<uint64_t>(Between(rng, 10, 90)) * Minute;
                if (start >= now)
                    break;
            }
        }
        return true;
    });
}
