// TUserData: construction, the field dictionary and the defs.dat lookups.
#include "kelvane/db/UserData.h"

#include "common/FileTime.h"
#include "common/Paths.h"
#include "common/Text.h"

#include <charconv>
#include <cstring>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace {

// The dictionary's field names, slot by slot, spelled as the stored report definitions know
// them (slot 26 with a blank, slot 45 with a trailing blank, slot 72 with a small s).
const char* const kFieldNames[TUserData::UsedFieldSlots] = {
    "exID",                "zTag",                "notify",           "changes",          "SysopPages",
    "TotalDoors",          "MostUsedDoor",        "reserved1",        "reserved2",        "reserved3",
    "reserved4",           "ConnType",            "Speed",            "LogonTime",        "LogoffTime",
    "LogDate",             "DataPhone",           "FaxPhone",         "Comment1",         "Comment2",
    "Comment3",            "Comment4",            "Comment5",         "Id",               "Sex",
    "Editor",              "Help Level",          "Protocol",         "TermType",         "FileDisplay",
    "MsgDisplay",          "PacketType",          "LinesPerPage",     "HotKeys",          "QuoteOnReply",
    "SortedListings",      "PageAvailable",       "EraseMorePrompt",  "AllowMultipleLogins",
    "AccountLockedOut",    "Conference",          "MsgsWritten",      "Uploads",          "Downloads",
    "TotalUploadKbytes",   "TotalDownloadKbytes ", "DownloadCountToday", "DownloadKbytesToday", "TimesOn",
    "MinutesLogged",       "SubscriptionBalance", "NetMailBalance",   "TimeLeftToday",    "name",
    "RealName",            "Title",               "Password",         "From",             "Company",
    "Address1",            "Address2",            "City",             "State",            "Zip",
    "Country",             "Phone",               "Birthdate",        "SecurityProfile1", "SecurityProfile2",
    "SecurityProfile3",    "SecurityProfile4",    "SecurityProfile5", "securityProfile6", "SecurityProfile7",
    "SecurityProfile8",    "SecurityProfile9",    "SecurityProfile10", "FirstCall",       "LastCall",
    "LastNewFiles",        "ExpirationDate",      "Language"};

// Writes the prefix, then the decimal digits, reusing out's storage: 150 with prefix "$" gives
// "$150", and -5 gives "$-5". Thirty-two bytes hold any int64, which is at most 20 characters.
void SetDecimal(std::string& out, int64_t value, std::string_view prefix = {})
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.assign(prefix);
    out.append(buf, r.ptr);
}

// "MM/dd/yy" of a FILETIME, empty when it cannot be converted (FileTimeDateText, without
// building temporary texts: this runs five times per user in a report).
void SetDateText(std::string& out, uint64_t fileTime)
{
    CalendarTime t;
    if (!FileTimeToCalendar(fileTime, t)) {
        out.clear();
        return;
    }
    // Keeps the last two digits of each part, so year 2024 gives "24" and month 3 gives "03". buf
    // holds exactly the eight characters, with no terminator.
    auto two = [](char* p, int v) {
        v %= 100;
        p[0] = static_cast<char>('0' + v / 10);
        p[1] = static_cast<char>('0' + v % 10);
    };
    char buf[8];
    two(buf, t.month);
    buf[2] = '/';
    two(buf + 3, t.day);
    buf[5] = '/';
    two(buf + 6, t.year);
    out.assign(buf, 8);
}

// The text of the code-th bracketed entry of a defs.dat line (the part after "=").
std::string DefinitionFromLine(std::string_view line, int64_t code)
{
    // count starts at -1, so the first '[' is entry 0, and a ']' closes only the entry opened by
    // the latest '['. For "[Male][Female]", code 1 gives "Female"; a code past the last entry
    // gives an empty text.
    int64_t count = -1;
    std::size_t open = std::string_view::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '[') {
            ++count;
            open = i;
        } else if (line[i] == ']' && count == code && open != std::string_view::npos) {
            return std::string(line.substr(open + 1, i - open - 1));
        }
    }
    return {};
}

// Returns the 0-based number of the first entry equal to text in any letter case, negated when
// that entry is exactly "Y". In "[N][Y]" the text "y" gives -1, and "n" gives 0, the same 0 as no
// match.
int32_t IndexFromLine(std::string_view line, std::string_view text)
{
    int32_t count = -1;
    std::size_t open = std::string_view::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '[') {
            ++count;
            open = i;
        } else if (line[i] == ']' && open != std::string_view::npos) {
            const std::string_view entry = line.substr(open + 1, i - open - 1);
            if (SameText(entry, text))
                return entry == "Y" ? -count : count;
        }
    }
    return 0;
}

// The part after "=" of the first line whose key matches; false when no line matches.
bool FindDefinitionLine(const std::vector<std::string>& lines, std::string_view key, std::string_view& rest)
{
    // Lines without '=' are skipped, and the whole part before '=' is compared, untrimmed and in
    // any letter case. rest points into the line itself, so it stays good only while lines is not
    // replaced.
    for (const auto& line : lines) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        if (SameText(std::string_view(line).substr(0, eq), key)) {
            rest = std::string_view(line).substr(eq + 1);
            return true;
        }
    }
    return false;
}

} // namespace

TUserData::TUserData(std::string dataDir, WildcatServer& server, UserDataView& view, const Logs& logs)
    : m_dataDir(WithTrailingBackslash(dataDir)), m_server(server), m_view(view), m_logs(logs)
{
    // Names are set once here; BuildFieldTable never touches name.
    for (int i = 0; i < UsedFieldSlots; ++i)
        m_fields[static_cast<std::size_t>(i)].name = kFieldNames[i];
}

const char* TUserData::FieldName(int slot)
{
    // Any slot outside 0..UsedFieldSlots-1 gives an empty name instead of failing.
    return slot >= 0 && slot < UsedFieldSlots ? kFieldNames[slot] : "";
}

std::string TUserData::dataFile(const char* name) const
{
    return FindFileNoCase(m_dataDir, name);
}

std::string TUserData::YesNoText(bool flag)
{
    return flag ? "Yes" : "No";
}

std::string TUserData::DefinitionText(const std::string& key, int32_t code) const
{
    if (!m_defs.refresh(m_dataDir, DefsFileName))
        return {};
    std::string_view rest;
    if (!FindDefinitionLine(m_defs.lines(), key, rest))
        return {};
    // The sign of code is dropped, so -2 and 2 both read entry 2. A missing defs.dat or a missing
    // key gives an empty text.
    return DefinitionFromLine(rest, std::llabs(static_cast<long long>(code)));
}

int32_t TUserData::DefinitionIndex(const std::string& key, const std::string& text) const
{
    if (!m_defs.refresh(m_dataDir, DefsFileName))
        return 0;
    std::string_view rest;
    if (!FindDefinitionLine(m_defs.lines(), key, rest))
        return 0;
    // Gives 0 alike for a missing file, a missing key, no match, and a match on entry 0.
    return IndexFromLine(rest, text);
}

const TFieldEntry* TUserData::fieldByLabel(const std::string& label) const
{
    // Searches only the first m_fieldCount slots, which BuildFieldTable sets, and returns the
    // first label that matches in any letter case.
    for (int i = 0; i < m_fieldCount; ++i)
        if (SameText(m_fields[static_cast<std::size_t>(i)].label, label))
            return &m_fields[static_cast<std::size_t>(i)];
    return nullptr;
}

void TUserData::BuildFieldTable()
{
    const bool haveDefs = m_defs.refresh(m_dataDir, DefsFileName);
    // The lines of the coded slots' keys, looked up again only when defs.dat was read anew.
    static const char* const codedKeys[CodedSlotCount] = {"sex",          "Editor",      "HelpLevel",  "Protocol",
                                                          "TerminalType", "FileDisplay", "MsgDisplay", "PacketType"};
    // m_codedLines hold views into m_defs' lines. They are looked up again whenever refresh has
    // read the file anew and dropped the old lines; between rereads the views stay valid.
    if (!m_codedValid || m_codedGeneration != m_defs.generation()) {
        for (int k = 0; k < CodedSlotCount; ++k) {
            // Without defs.dat no key is found, and every coded slot then shows an empty value.
            // Keys match in any letter case, so "sex" finds a "Sex=" line.
            m_codedFound[k] = haveDefs && FindDefinitionLine(m_defs.lines(), codedKeys[k], m_codedLines[k]);
        }
        m_codedGeneration = m_defs.generation();
        m_codedValid = true;
    }
    auto slot = [this](int n) -> TFieldEntry& { return m_fields[static_cast<std::size_t>(n)]; };
    // numeric sets number and value only; width keeps whatever it held before.
    auto numeric = [&](int n, int32_t value, std::string_view prefix = {}) {
        TFieldEntry& f = slot(n);
        f.number = value;
        SetDecimal(f.value, value, prefix);
    };
    // A stored text, up to its terminator, copied straight from the record.
    auto text = [&](int n, const uint8_t* record, std::size_t offset, std::size_t fieldWidth, int32_t width) {
        TFieldEntry& f = slot(n);
        const char* start = reinterpret_cast<const char*>(record + offset);
        f.value.assign(start, ::strnlen(start, fieldWidth));
        f.width = width;
    };
    auto coded = [&](int n, int32_t value, int32_t width) {
        TFieldEntry& f = slot(n);
        f.number = value;
        f.width = width;
        // k is the coded slot's place after FirstCodedSlot, so the coded calls below must follow
        // the order of codedKeys.
        const int k = n - FirstCodedSlot;
        if (m_codedFound[k])
            f.value = DefinitionFromLine(m_codedLines[k], std::llabs(static_cast<long long>(value)));
        else
            f.value.clear();
    };
    // A width of 3 fits "Yes", the longer of the two texts.
    auto boolean = [&](int n, int32_t value) {
        TFieldEntry& f = slot(n);
        f.number = value;
        f.flag = value != 0 ? 1 : 0;
        f.value = YesNoText(value != 0);
        f.width = 3;
    };
    // A FILETIME that cannot be converted leaves the value empty while width stays 10.
    auto date = [&](int n, uint64_t fileTime) {
        TFieldEntry& f = slot(n);
        f.width = 10;
        SetDateText(f.value, fileTime);
    };

    const TExtraUserRec& x = m_extra;
    const TUserRec& u = m_user;
    // Slots 0 to 22 come from the pl_usr.dat record and slots 23 to 81 from the user record, each
    // at the index its name has in kFieldNames.
    numeric(0, x.exID());
    numeric(1, x.zTag());
    numeric(2, x.notify());
    numeric(3, x.changes());
    numeric(4, x.SysopPages());
    numeric(5, x.TotalDoors());
    numeric(6, x.MostUsedDoor());
    // r = 1..4 fills slots 7 to 10, reserved1 to reserved4.
    for (int r = 1; r <= 4; ++r)
        numeric(6 + r, x.reserved(r));
    text(11, x.data(), TExtraUserRec::oConnType, TExtraUserRec::wConnType, 15);
    text(12, x.data(), TExtraUserRec::oSpeed, TExtraUserRec::wSpeed, 8);
    text(13, x.data(), TExtraUserRec::oLogonTime, TExtraUserRec::wLogonTime, 10);
    text(14, x.data(), TExtraUserRec::oLogoffTime, TExtraUserRec::wLogoffTime, 10);
    text(15, x.data(), TExtraUserRec::oLogDate, TExtraUserRec::wLogDate, 10);
    text(16, x.data(), TExtraUserRec::oDataPhone, TExtraUserRec::wDataPhone, 27);
    text(17, x.data(), TExtraUserRec::oFaxPhone, TExtraUserRec::wFaxPhone, 27);
    // c = 1..5 fills slots 18 to 22 from offsets 181, 261, 341, 421 and 501.
    for (int c = 1; c <= 5; ++c)
        text(17 + c, x.data(), TExtraUserRec::CommentOffset(c), TExtraUserRec::wComment, 80);
    // Id is cast to int32_t for both number and value.
    numeric(23, static_cast<int32_t>(u.Id()));
    coded(24, u.Sex(), 5);
    coded(25, u.Editor(), 6);
    coded(26, u.HelpLevel(), 7);
    coded(27, u.Protocol(), 7);
    coded(28, u.TermType(), 4);
    coded(29, u.FileDisplay(), 6);
    coded(30, u.MsgDisplay(), 11);
    coded(31, u.PacketType(), 3);
    numeric(32, u.LinesPerPage());
    // These flags are read as raw words at their offsets, so any non-zero value shows "Yes" while
    // number keeps the stored value.
    boolean(33, u.int32At(TUserRec::oHotKeys));
    boolean(34, u.int32At(TUserRec::oQuoteOnReply));
    boolean(35, u.int32At(TUserRec::oSortedListings));
    boolean(36, u.int32At(TUserRec::oPageAvailable));
    boolean(37, u.int32At(TUserRec::oEraseMorePrompt));
    boolean(38, u.int32At(TUserRec::oAllowMultipleLogins));
    boolean(39, u.int32At(TUserRec::oAccountLockedOut));
    numeric(40, u.Conference());
    numeric(41, u.MsgsWritten());
    numeric(42, u.Uploads());
    numeric(43, u.Downloads());
    numeric(44, u.TotalUploadKbytes());
    numeric(45, u.TotalDownloadKbytes());
    numeric(46, u.DownloadCountToday());
    numeric(47, u.DownloadKbytesToday());
    numeric(48, u.TimesOn());
    numeric(49, u.MinutesLogged());
    numeric(50, u.SubscriptionBalance(), "$");
    numeric(51, u.NetMailBalance());
    numeric(52, u.TimeLeftToday());
    text(53, u.data(), TUserRec::oName, TUserRec::wName, 72);
    text(54, u.data(), TUserRec::oRealName, TUserRec::wRealName, 72);
    text(55, u.data(), TUserRec::oTitle, TUserRec::wTitle, 12);
    text(56, u.data(), TUserRec::oPassword, TUserRec::wPassword, 32);
    text(57, u.data(), TUserRec::oFrom, TUserRec::wFrom, 32);
    text(58, u.data(), TUserRec::oCompany, TUserRec::wCompany, 32);
    text(59, u.data(), TUserRec::oAddress1, TUserRec::wAddress1, 32);
    text(60, u.data(), TUserRec::oAddress2, TUserRec::wAddress2, 32);
    text(61, u.data(), TUserRec::oCity, TUserRec::wCity, 32);
    text(62, u.data(), TUserRec::oState, TUserRec::wState, 16);
    text(63, u.data(), TUserRec::oZip, TUserRec::wZip, 12);
    text(64, u.data(), TUserRec::oCountry, TUserRec::wCountry, 32);
    text(65, u.data(), TUserRec::oPhone, TUserRec::wPhone, 16);
    date(66, u.Birthdate());
    // Profile p is read at oSecurityProfile + p*wSecurityProfile into slot 67 + p. The dates that
    // follow start at slot 77, after SecurityProfile10 in kFieldNames.
    for (int p = 0; p < TUserRec::SecurityProfileCount; ++p)
        text(67 + p, u.data(), TUserRec::oSecurityProfile + static_cast<std::size_t>(p) * TUserRec::wSecurityProfile,
             TUserRec::wSecurityProfile, 24);
    date(77, u.FirstCall());
    date(78, u.LastCall());
    date(79, u.LastNewFiles());
    date(80, u.ExpirationDate());
    text(81, u.data(), TUserRec::oLanguage, TUserRec::wLanguage, 10);

    // Every used slot is counted and numbered again on each build, so order always equals the
    // slot's index.
    m_fieldCount = UsedFieldSlots;
    for (int n = 0; n < UsedFieldSlots; ++n)
        slot(n).order = n;

    const bool haveItems = m_items.refresh(m_dataDir, ItemListFileName);
    const auto& labels = m_items.lines();
    // Line n of usrItemList.dat labels slot n. With a 50-line file, slots 0 to 49 get labels and
    // slots 50 onward get an empty label, as do all slots when the file is missing.
    for (int n = 0; n < UsedFieldSlots; ++n) {
        const auto i = static_cast<std::size_t>(n);
        if (haveItems && i < labels.size())
            slot(n).label = labels[i];
        else
            slot(n).label.clear();
    }
}
