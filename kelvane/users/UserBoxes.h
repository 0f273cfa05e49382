#pragma once
// The boxes of the User Properties dialog: one table row per box with its page, caption,
// field of the user record and value form. The logic (UserProperties) fills and stores the
// boxes from this table; the window (TuProperties) builds its controls from it.

#include <array>
#include <cstddef>
#include <string>

enum class Box : int {
    // "General" (the security profile pair has its own controls)
    Title,
    UserId,
    AccountName,
    RealName,
    Company,
    Birthdate,
    Sex,
    Lockout,
    HomePhone,
    Fax,
    Data,
    // "Location"
    From,
    Address1,
    Address2,
    City,
    State,
    Zip,
    Country,
    Comment1,
    Comment2,
    Comment3,
    Comment4,
    Comment5,
    // "Preferences"
    Editor,
    Protocol,
    MsgDisplay,
    FileDisplay,
    Terminal,
    Language,
    Packet,
    HelpLevel,
    LinesPerPage,
    HotKeys,
    SortedListings,
    PageAvailable,
    ErasePrompts,
    QuoteOnReply,
    AllowMultipleLogins,
    // "File Statistics"
    Uploads,
    UploadKbytes,
    Downloads,
    DownloadKbytes,
    DownloadsToday,
    DownloadKbytesToday,
    // "and More"
    NetMailBalance,
    SubscriptionBalance,
    ExpirationDate,
    FirstCall,
    LastCall,
    MsgsWritten,
    Conference,
    TimeLeftToday,
    MinutesLogged,
    TimesOn,
    LastNewFiles,
    Count
};

constexpr int BoxCount = static_cast<int>(Box::Count);

// The pages, in order; the notes page comes last.
enum UserPage { pgGeneral, pgLocation, pgPreferences, pgFileStatistics, pgAndMore, pgNotes, PageCount };
extern const char* const PageCaptions[PageCount];

enum class BoxKind {
    Text,         // the field's text
    Id,           // read-only decimal, never stored
    Decimal,      // signed 32-bit, stored when all digits
    LinesPerPage, // decimal; 23 when not all digits
    Date,         // FILETIME as MM/dd/yy; the box takes 10 characters, for MM/dd/yyyy
    Money,        // cents, FormatCents / ParseCents
    Code,         // index into a defs.dat list, read-only with spin buttons
    Check,        // 32-bit flag, written 1 or 0
    Variable,     // a server variable in section "Profile", default and copy in the extra record
    Language,     // the (disabled) language box
};

struct BoxInfo
{
    Box box;
    const char* objectName; // the edit or check box
    const char* caption;    // the caption label, with the '&' of its mnemonic
    UserPage page;
    const char* group; // the group box on the page, or nullptr
    BoxKind kind;
    std::size_t offset; // the TUserRec field (not for Variable and Id … Id has oId)
    std::size_t width;  // text fields: the field's width including the NUL
    int maxLength;      // characters the box takes; 0 = no limit
    // Code boxes: the defs.dat key the text is shown with, the key the text is stored with,
    // the key the spin buttons step under, and the highest index of the spin (-1: the
    // buttons set "QWK").
    const char* showKey;
    const char* storeKey;
    const char* spinKey;
    int spinLast;
    // Variable boxes: the server variable; the extra field is the comment of the same
    // number, or DataPhone / FaxPhone.
    const char* variable;
    // Spin buttons: their name stem (sb<stem>Up, sb<stem>Down), or nullptr.
    const char* spinName;
};

const BoxInfo& Info(Box box);
const std::array<BoxInfo, BoxCount>& Boxes();

// The caption without its '&' ("C&ity:" -> "City:").
std::string PlainCaption(const char* caption);

// Every box's contents as the window holds them (Windows-1252 texts).
struct UserForm
{
    std::array<std::string, BoxCount> text{};
    std::array<bool, BoxCount> checked{};

    std::string& operator[](Box b) { return text[static_cast<std::size_t>(b)]; }
    const std::string& operator[](Box b) const { return text[static_cast<std::size_t>(b)]; }
    bool& check(Box b) { return checked[static_cast<std::size_t>(b)]; }
    bool check(Box b) const { return checked[static_cast<std::size_t>(b)]; }
};
