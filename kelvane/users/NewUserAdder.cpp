/*
 * Carries out Add New User without the window: it builds a default record, checks the three
 * entries, and adds the account to the board. It then records it in TUserData. The entries go in
 * upper case, an existing name is refused before the board is asked, and on success the record
 * with its board id becomes TUserData's current user.
 */
#include "kelvane/users/NewUserAdder.h"

#include "common/FileTime.h"
#include "common/Text.h"
#include "kelvane/db/UserData.h"
#include "wcsrv/ProfileNames.h"
#include "platform/Prompter.h"
#include "wcsrv/WildcatServer.h"

NewUserAdder::NewUserAdder(TUserData& data, WildcatServer& server, Prompter& prompter)
    : m_data(data), m_server(server), m_prompter(prompter)
{
}

std::vector<std::string> NewUserAdder::SecurityProfileNames() const
{
    return ::SecurityProfileNames(m_server);
}

TUserRec NewUserAdder::DefaultRecord() const
{
    TUserRec user; // every text empty, every number, flag and unused byte 0
    // "01/01/01" as ParseDate reads it: January 1st, 1901, at midnight.
    DateParts parts;
    ParseDate("01/01/01", parts);
    CalendarTime date;
    // ParseDate gives a two-digit year, so a year below 1899 gets 1900 added: the 1 read from
    // "01/01/01" becomes 1901.
    date.year = parts.year < 1899 ? parts.year + 1900 : parts.year;
    date.month = parts.month;
    date.day = parts.day;
    uint64_t fileTime = 0;
    CalendarToFileTime(date, fileTime);
    // The same file time goes into all five date fields, so a new account starts with one date
    // everywhere.
    for (std::size_t offset : {TUserRec::oBirthdate, TUserRec::oExpirationDate, TUserRec::oFirstCall,
                               TUserRec::oLastCall, TUserRec::oLastNewFiles})
        user.setFileTimeAt(offset, fileTime);

    // Each preference is stored as the index TUserData finds for the named definition, for example
    // the index of "Full" among the Editor entries.
    user.setInt32At(TUserRec::oEditor, m_data.DefinitionIndex("Editor", "Full"));
    user.setInt32At(TUserRec::oProtocol, m_data.DefinitionIndex("Protocol", "none"));
    user.setInt32At(TUserRec::oMsgDisplay, m_data.DefinitionIndex("MsgDisplay", "Scroll"));
    user.setInt32At(TUserRec::oFileDisplay, m_data.DefinitionIndex("FileDisplay", "Double"));
    user.setInt32At(TUserRec::oTermType, m_data.DefinitionIndex("Terminal", "Auto"));
    user.setInt32At(TUserRec::oHelpLevel, m_data.DefinitionIndex("HelpLevel", "Novice"));
    user.setInt32At(TUserRec::oLinesPerPage, 23);
    user.setInt32At(TUserRec::oPageAvailable, -1);
    return user;
}

NewUserAdder::Result NewUserAdder::nb_AddClick(const std::string& name, const std::string& security,
                                               const std::string& password)
{
    // The default record is built before the check, so an empty entry costs one record build and
    // changes nothing.
    TUserRec user = DefaultRecord();
    // Any one of the three being empty is enough for the warning; the dialog then stays open.
    if (name.empty() || password.empty() || security.empty()) {
        m_prompter.showWarning(
            "A new user must have these three fields, before Wildcat will accept a new user.");
        return Result::Stay;
    }
    // Name and password are upper-cased; the security profile goes into slot 0 as typed.
    user.setName(UpperText(name));
    user.setPassword(UpperText(password));
    user.setSecurityProfile(0, security);

    TUserRec taken;
    // The lookup uses the upper-cased name, so "smith" is refused when "SMITH" exists.
    if (m_server.LookupName(user.name(), taken)) {
        m_prompter.showWarning("Name already Exists in Database.\rCould not add new user.");
        return Result::Abort;
    }
    if (!m_server.AddNewUser(user)) {
        m_prompter.showWarning("Could not add new user.");
        return Result::Abort;
    }
    // The board put the new id into the record.
    const auto id = static_cast<int32_t>(user.Id());
    // When adding the extra record fails, the current extra record is left as it was, yet the
    // result is still Ok.
    if (m_data.AddExtraRecord(id))
        m_data.FindExtraRecord(m_data.currentExtra(), id);
    m_data.currentUser() = user;
    return Result::Ok;
}
