/*
 * Describes every box of the User Properties pages in one table indexed by the Box enum: its
 * object name, caption, page, group, kind, and where its value lives. That place is an offset into
 * TUserRec, or the name of a variable for Variable boxes. Five helpers fill the BoxInfo aggregate
 * positionally for the usual kinds; the few boxes of other kinds spell out every field. Boxes and
 * Info give read access, and PlainCaption strips the mnemonic markers from a caption.
 */
#include "kelvane/users/UserBoxes.h"

#include "wcsrv/UserRec.h"

const char* const PageCaptions[PageCount] = {"General",         "Location", "Preferences",
                                             "File Statistics", "and More", "Notes"};

namespace {

using R = TUserRec;

// A text box holds at most one character less than its field width: TUserRec::wName gives the
// account name box wName - 1 characters.
constexpr BoxInfo Text(Box b, const char* name, const char* caption, UserPage page, std::size_t offset,
                       std::size_t width, const char* group = nullptr)
{
    // The positions run: box, name, caption, page, group, kind, offset, width, maxLength, showKey,
    // storeKey, spinKey, spinLast, variable, spinName; every helper keeps this order.
    return {
        b,       name,    caption, page, group,   BoxKind::Text, offset, width, static_cast<int>(width) - 1,
        nullptr, nullptr, nullptr, 0,    nullptr, nullptr};
}

// Numbers take 8 characters unless told otherwise; dates pass 10 and money passes 12 with the
// matching kind.
constexpr BoxInfo Number(Box b, const char* name, const char* caption, UserPage page, const char* group,
                         std::size_t offset, int maxLength = 8, BoxKind kind = BoxKind::Decimal)
{
    return {b,         name,    caption, page,    group, kind,    offset, 0,
            maxLength, nullptr, nullptr, nullptr, 0,     nullptr, nullptr};
}

// Code boxes go on Preferences unless a page is given; only Sex passes pgGeneral. Width and
// maxLength stay 0, and the keys and spinLast come from the caller.
constexpr BoxInfo Code(Box b, const char* name, const char* caption, std::size_t offset, const char* showKey,
                       const char* storeKey, const char* spinKey, int spinLast, const char* spinName,
                       UserPage page = pgPreferences)
{
    return {b, name,    caption,  page,    nullptr,  BoxKind::Code, offset,  0,
            0, showKey, storeKey, spinKey, spinLast, nullptr,       spinName};
}

// Check boxes carry only the offset of their flag; width, length and keys stay empty.
constexpr BoxInfo Check(Box b, const char* name, const char* caption, UserPage page, std::size_t offset)
{
    return {b, name,    caption, page,    nullptr, BoxKind::Check, offset, 0,
            0, nullptr, nullptr, nullptr, 0,       nullptr,        nullptr};
}

constexpr BoxInfo Variable(Box b, const char* name, const char* caption, UserPage page, const char* variable,
                           std::size_t width, const char* group = nullptr)
{
    return {b,       name,     caption,
            page,    group,    BoxKind::Variable,
            0,       width,    static_cast<int>(width) - 1,
            nullptr, nullptr,  nullptr,
            0,       variable, nullptr};
}

// The entries must stand in Box enum order, because Info indexes this array by the enumerator's
// value.
const std::array<BoxInfo, BoxCount> kBoxes = {{
    // General
    Text(Box::Title, "e_Title", "&Title:", pgGeneral, R::oTitle, R::wTitle),
    {Box::UserId, "e_UserId", "&User ID:", pgGeneral, nullptr, BoxKind::Id, R::oId, 0, 0, nullptr, nullptr,
     nullptr, 0, nullptr, nullptr},
    Text(Box::AccountName, "e_AccountName", "&Account Name:", pgGeneral, R::oName, R::wName),
    Text(Box::RealName, "e_RealName", "&Real Name:", pgGeneral, R::oRealName, R::wRealName),
    Text(Box::Company, "e_Company", "&Company:", pgGeneral, R::oCompany, R::wCompany),
    Number(Box::Birthdate, "Birthdate", "&Birthdate:", pgGeneral, nullptr, R::oBirthdate, 10, BoxKind::Date),
    Code(Box::Sex, "e_Sex", "Se&x:", R::oSex, "Sex", "Sex", "sex", 2, "Sex", pgGeneral),
    Check(Box::Lockout, "cb_Lockout", "User &Lockout:", pgGeneral, R::oAccountLockedOut),
    Text(Box::HomePhone, "e_HomePhone", "&Home Phone:", pgGeneral, R::oPhone, R::wPhone),
    Variable(Box::Fax, "e_Fax", "&Fax:", pgGeneral, "FaxNumber", 27),
    Variable(Box::Data, "e_Data", "&Data:", pgGeneral, "DataNumber", 27),
    // Location
    Text(Box::From, "e_From", "Calling &From:", pgLocation, R::oFrom, R::wFrom),
    Text(Box::Address1, "e_Address1", "&Address1:", pgLocation, R::oAddress1, R::wAddress1),
    Text(Box::Address2, "e_Address2", "Add&ress2:", pgLocation, R::oAddress2, R::wAddress2),
    Text(Box::City, "e_City", "C&ity:", pgLocation, R::oCity, R::wCity),
    Text(Box::State, "e_State", "&State:", pgLocation, R::oState, R::wState),
    Text(Box::Zip, "e_Zip", "&Zip:", pgLocation, R::oZip, R::wZip),
    Text(Box::Country, "e_Country", "Cou&ntry:", pgLocation, R::oCountry, R::wCountry),
    Variable(Box::Comment1, "e_Comment1", "&1", pgLocation, "Comment1", 80, "Comments"),
    Variable(Box::Comment2, "e_Comment2", "&2", pgLocation, "Comment2", 80, "Comments"),
    Variable(Box::Comment3, "e_Comment3", "&3", pgLocation, "Comment3", 80, "Comments"),
    Variable(Box::Comment4, "e_Comment4", "&4", pgLocation, "Comment4", 80, "Comments"),
    Variable(Box::Comment5, "e_Comment5", "&5", pgLocation, "Comment5", 80, "Comments"),
    // Preferences
    Code(Box::Editor, "e_Editor", "&Editor:", R::oEditor, "Editor", "Editor", "editor", 2, "Editor"),
    Code(Box::Protocol, "e_Protocol", "&Protocol:", R::oProtocol, "Protocol", "Protocol", "Protocol", 9,
         "Protocol"),
    Code(Box::MsgDisplay, "e_MsgDisplay", "&Msg Display:", R::oMsgDisplay, "MsgDisplay", "MsgDisplay",
         "MsgDisplay", 2, "MsgDisplay"),
    Code(Box::FileDisplay, "e_FileDisplay", "F&ile Display:", R::oFileDisplay, "FileDisplay", "FileDisplay",
         "FileDisplay", 3, "FileDisplay"),
    Code(Box::Terminal, "e_Terminal", "&Terminal:", R::oTermType, "Terminal", "Terminal", "Terminal", 2,
         "Terminal"),
    {Box::Language, "e_Language", "Language:", pgPreferences, nullptr, BoxKind::Language, R::oLanguage,
     R::wLanguage, static_cast<int>(R::wLanguage) - 1, nullptr, nullptr, nullptr, 0, nullptr, "Language"},
    Code(Box::Packet, "e_Packet", "P&acket Info:", R::oPacketType, "PacketType", "Packet", "Packet", -1,
         "Packet"),
    Code(Box::HelpLevel, "e_HelpLevel", "&HelpLevel:", R::oHelpLevel, "HelpLevel", "HelpLevel", "HelpLevel",
         2, "HelpLevel"),
    {Box::LinesPerPage, "e_LinesPerPage", "Lines/Pa&ge:", pgPreferences, nullptr, BoxKind::LinesPerPage,
     R::oLinesPerPage, 0, 2, nullptr, nullptr, nullptr, 0, nullptr, "LinesPerPages"},
    Check(Box::HotKeys, "cb_HotKeys", "Hot&Keys:", pgPreferences, R::oHotKeys),
    Check(Box::SortedListings, "cb_SortedListings", "S&orted Listings:", pgPreferences, R::oSortedListings),
    Check(Box::PageAvailable, "cb_PageAvailable", "Page A&vailable:", pgPreferences, R::oPageAvailable),
    Check(Box::ErasePrompts, "cb_ErasePrompts", "E&rase Prompts:", pgPreferences, R::oEraseMorePrompt),
    Check(Box::QuoteOnReply, "cb_QuoteOnReply", "&Quote On Reply:", pgPreferences, R::oQuoteOnReply),
    Check(Box::AllowMultipleLogins, "cb_AllowMultipleLogins", "Allo&w Multiple Logins:", pgPreferences,
          R::oAllowMultipleLogins),
    // File Statistics
    Number(Box::Uploads, "e_Uploads", "&Total:", pgFileStatistics, "Uploads", R::oUploads),
    Number(Box::UploadKbytes, "e_UploadKbytes", "Total &KiloBytes:", pgFileStatistics, "Uploads",
           R::oTotalUploadKbytes),
    Number(Box::Downloads, "e_Downloads", "T&otal:", pgFileStatistics, "Downloads", R::oDownloads),
    Number(Box::DownloadKbytes, "e_DownloadKbytes", "Total K&iloBytes:", pgFileStatistics, "Downloads",
           R::oTotalDownloadKbytes),
    Number(Box::DownloadsToday, "e_DownloadsToday", "Tot&al:", pgFileStatistics, "Downloads Today",
           R::oDownloadCountToday),
    Number(Box::DownloadKbytesToday, "e_DownloadKbytesToday", "Total Kilo&Bytes:", pgFileStatistics,
           "Downloads Today", R::oDownloadKbytesToday),
    // and More
    Number(Box::NetMailBalance, "e_NetMailBalance", "&Net Mail Balance:", pgAndMore, "Revenue",
           R::oNetMailBalance, 12, BoxKind::Money),
    Number(Box::SubscriptionBalance, "e_SubscriptionBalance", "&Subscription Balance:", pgAndMore, "Revenue",
           R::oSubscriptionBalance, 12, BoxKind::Money),
    Number(Box::ExpirationDate, "e_ExpirationDate", "E&xpiration Date:", pgAndMore, "Dates",
           R::oExpirationDate, 10, BoxKind::Date),
    Number(Box::FirstCall, "e_FirstCall", "&First Call:", pgAndMore, "Dates", R::oFirstCall, 10,
           BoxKind::Date),
    Number(Box::LastCall, "e_LastCall", "&Last Call:", pgAndMore, "Dates", R::oLastCall, 10, BoxKind::Date),
    Number(Box::MsgsWritten, "e_MsgsWritten", "&Messages Written:", pgAndMore, "Message", R::oMsgsWritten),
    Number(Box::Conference, "e_Conference", "User's Current &Conferecnce:", pgAndMore, "Message",
           R::oConference, 0),
    Number(Box::TimeLeftToday, "e_TimeLeftToday", "&Time Left Today:", pgAndMore, "Session",
           R::oTimeLeftToday),
    Number(Box::MinutesLogged, "e_MinutesLogged", "Minutes Lo&gged:", pgAndMore, "Session",
           R::oMinutesLogged),
    Number(Box::TimesOn, "e_TimesOn", "Total L&ogons:", pgAndMore, "Session", R::oTimesOn),
    Number(Box::LastNewFiles, "e_LastNewFiles", "Last New F&iles:", pgAndMore, "Session", R::oLastNewFiles,
           10, BoxKind::Date),
}};

} // namespace

const std::array<BoxInfo, BoxCount>& Boxes()
{
    return kBoxes;
}

// box must be a real enumerator below BoxCount; the index is not checked.
const BoxInfo& Info(Box box)
{
    return kBoxes[static_cast<std::size_t>(box)];
}

// Drops each single '&' and turns "&&" into one '&': "Se&x:" gives "Sex:" and "A&&B" gives "A&B".
// A trailing '&' is simply dropped, because the next character is the terminator. caption must not
// be null.
std::string PlainCaption(const char* caption)
{
    std::string out;
    for (const char* p = caption; *p; ++p) {
        if (*p == '&') {
            if (p[1] == '&')
                out += *++p;
            continue;
        }
        out += *p;
    }
    return out;
}
