/*
 * Carries the User Properties dialog's state between the window and the records. FormShow renders
 * each field by its BoxKind into m_shown, and m_shown is the baseline ScreenToUserData compares
 * the edited form against, so only boxes whose text or check differs are written back. FormShow
 * must therefore run before MaxLength, UpdateAgeLabel, ScreenToUserData and SaveChanges. The
 * security slots and the password go straight into the current user record and only raise
 * m_changes. BitBtnOKClick turns that flag into an action, and SaveChanges writes the extra record
 * and then the board record.
 */
#include "kelvane/users/UserProperties.h"

#include "common/Clock.h"
#include "common/Cp1252.h"
#include "common/FileTime.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "kelvane/db/UserData.h"
#include "wcsrv/ProfileNames.h"
#include "kelvane/users/UserDates.h"
#include "platform/Prompter.h"
#include "wcsrv/WildcatServer.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t DefaultLinesPerPage = 23;

// A maxLength of 0 or less means no limit; "Springfield" with maxLength 6 gives "Spring".
std::string Cut(const std::string& text, int maxLength)
{
    if (maxLength > 0 && text.size() > static_cast<std::size_t>(maxLength))
        return text.substr(0, static_cast<std::size_t>(maxLength));
    return text;
}

// The extra-record field a variable box is copied to.
std::string ExtraField(const TExtraUserRec& extra, Box box)
{
    switch (box) {
    case Box::Fax:
        return extra.FaxPhone();
    case Box::Data:
        return extra.DataPhone();
    // Comment boxes map by their distance from Comment1: Comment1 is 1, Comment3 is 3; this relies
    // on Comment1..Comment5 being consecutive in Box.
    default:
        return extra.Comment(static_cast<int>(box) - static_cast<int>(Box::Comment1) + 1);
    }
}

void SetExtraField(TExtraUserRec& extra, Box box, const std::string& value)
{
    switch (box) {
    case Box::Fax:
        extra.setFaxPhone(value);
        break;
    case Box::Data:
        extra.setDataPhone(value);
        break;
    default:
        extra.setComment(static_cast<int>(box) - static_cast<int>(Box::Comment1) + 1, value);
        break;
    }
}

void SortNames(std::vector<std::string>& names)
{
    // Stable, so names CompareText finds equal keep the server's order.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
}

} // namespace

UserProperties::UserProperties(TUserData& data, WildcatServer& server, Prompter& prompter,
                               SaveChangesPrompt& saveChanges, const Clock& clock)
    : m_data(data), m_server(server), m_prompter(prompter), m_saveChanges(saveChanges), m_clock(clock)
{
}

bool UserProperties::extraBelongsToUser() const
{
    const TExtraUserRec& extra = m_data.currentExtra();
    return extra.exID() >= 1 && extra.userId() == static_cast<int32_t>(m_data.currentUser().Id());
}

void UserProperties::setSettingList(std::vector<std::string> names)
{
    // The "Setting:" list is kept sorted.
    SortNames(names);
    m_settingList = std::move(names);
}

std::string UserProperties::notesPath() const
{
    const uint32_t id = m_data.currentUser().Id();
    // Id 0 has no notes file; the empty path makes FormShow show no notes and SaveNotes report
    // success without writing.
    if (id == 0)
        return {};
    // User 42 gives "42.nts" in the data directory, matched without regard to case.
    return FindFileNoCase(WithTrailingBackslash(m_data.dataDir()), IntText(id) + ".nts");
}

void UserProperties::FormShow()
{
    m_changes = false;
    m_notes.clear();
    setSettingList(SecurityProfileNames(m_server));

    m_profileLines.clear();
    ReadTextLines(FindFileNoCase(WithTrailingBackslash(m_data.dataDir()), ProfilesFileName), m_profileLines);
    // The first line is chosen; an empty list leaves the first slot editable all the same.
    m_position = 0;
    // Slot 0 is the chosen slot, matching the setting text read from SecurityProfile(0) below.
    m_profileText = m_profileLines.empty() ? std::string() : m_profileLines.front();

    const TUserRec& user = m_data.currentUser();
    // Another user's extra record (left over when adding a user failed locally) never lends
    // its phones and comments to this one.
    TExtraUserRec extra;
    if (extraBelongsToUser())
        extra = m_data.currentExtra();

    // Both are reset, so values of an earlier show never carry over into this one.
    m_shown = UserForm{};
    m_variableValues = {};
    for (const BoxInfo& info : Boxes()) {
        std::string& text = m_shown[info.box];
        switch (info.kind) {
        case BoxKind::Text:
        case BoxKind::Language:
            text = Cut(user.textAt(info.offset, info.width), info.maxLength);
            break;
        case BoxKind::Id:
            text = IntText(user.Id());
            break;
        case BoxKind::Decimal:
        case BoxKind::LinesPerPage:
            text = IntText(user.int32At(info.offset));
            break;
        case BoxKind::Date:
            text = FileTimeDateText(user.fileTimeAt(info.offset));
            break;
        case BoxKind::Money:
            text = FormatCents(user.int32At(info.offset));
            break;
        case BoxKind::Code:
            text = m_data.DefinitionText(info.showKey, user.int32At(info.offset));
            break;
        case BoxKind::Check:
            // Checks go into the checked array; their text stays empty.
            m_shown.check(info.box) = user.int32At(info.offset) != 0;
            break;
        case BoxKind::Variable: {
            // The whole value is kept for saving, while the box shows it cut to maxLength.
            const std::string value = m_server.GetUserVariable(user.Id(), VariableSection, info.variable,
                                                               ExtraField(extra, info.box));
            m_variableValues[static_cast<std::size_t>(info.box)] = value;
            text = Cut(value, info.maxLength);
            break;
        }
        }
    }
    m_settingText = user.SecurityProfile(0);

    const std::string notes = notesPath();
    // An unreadable notes file shows as no notes.
    if (notes.empty() || !ReadTextLines(notes, m_notes))
        m_notes.clear();
    // The dialog opens with the flag cleared, whatever the filling steps did.
    m_changes = false;
}

int UserProperties::MaxLength(Box box) const
{
    const BoxInfo& info = Info(box);
    switch (info.kind) {
    case BoxKind::Decimal:
    case BoxKind::LinesPerPage:
    case BoxKind::Date:
    case BoxKind::Money:
        // With maxLength 5 and a shown "123456", the box takes 6, so the shown number is never
        // cut; a limit of 0 stays unlimited.
        if (info.maxLength > 0)
            return std::max(info.maxLength, static_cast<int>(m_shown[box].size()));
        return 0;
    default:
        return info.maxLength;
    }
}

std::string UserProperties::UpdateAgeLabel(const std::string& birthdate) const
{
    // The box as shown stands for the stored date, whose century the two-digit picture
    // does not show.
    CalendarTime stored;
    // Rebuilding the date with a four-digit year makes EditorYear take the year as written. A
    // stored 1915 shown as "03/04/15" would otherwise read as 2015 once the current year reaches
    // 2015.
    if (birthdate == m_shown[Box::Birthdate] && !birthdate.empty() &&
        FileTimeToCalendar(m_data.currentUser().Birthdate(), stored))
        return AgeLabelText(IntText(stored.month) + "/" + IntText(stored.day) + "/" + IntText(stored.year),
                            m_clock.now());
    return AgeLabelText(birthdate, m_clock.now());
}

std::string UserProperties::Step(Box box, int direction, const std::string& text) const
{
    const BoxInfo& info = Info(box);
    if (info.kind == BoxKind::LinesPerPage) {
        int32_t value = 0;
        // Text that is not all digits is left as it is.
        if (!ParseDigits(text, value))
            return text;
        // Widened so adding 1 to a box holding 2147483647 cannot overflow; that value then wraps
        // to 23. "60" up gives 23, and "2" down stays 2.
        int64_t lines = value;
        if (direction < 0)
            lines = std::max<int64_t>(lines - 1, 2);
        else if (++lines > 60)
            lines = DefaultLinesPerPage;
        return IntText(lines);
    }
    if (info.kind != BoxKind::Code)
        return text;
    // A negative spinLast makes both buttons set "QWK".
    if (info.spinLast < 0)
        return "QWK";
    // A negative index is taken as positive, and one past spinLast starts from 0. With spinLast 3,
    // index 3 up gives 0 and index 0 down gives 3.
    int32_t index = std::abs(m_data.DefinitionIndex(info.spinKey, text));
    if (index > info.spinLast)
        index = 0;
    if (direction < 0)
        index = index <= 0 ? info.spinLast : index - 1;
    else
        index = index >= info.spinLast ? 0 : index + 1;
    return m_data.DefinitionText(info.spinKey, index);
}

void UserProperties::AccessProfileChange(int position)
{
    // Typed text (-1), or a position beyond the slots or the profs.dat lines, leaves no slot
    // chosen; SecurityChange then ignores settings.
    if (position < 0 || position >= SecuritySlots || position >= static_cast<int>(m_profileLines.size())) {
        m_position = -1;
        m_settingText.clear();
        m_profileText = "Invalid Profile";
        return;
    }
    m_position = position;
    m_profileText = m_profileLines[static_cast<std::size_t>(position)];
    // Slot 0 offers security profiles; the other slots offer access profiles plus an empty entry,
    // which lets a slot be cleared.
    if (position == 0) {
        setSettingList(SecurityProfileNames(m_server));
    } else {
        std::vector<std::string> names = AccessProfileNames(m_server);
        names.emplace_back();
        setSettingList(std::move(names));
    }
    m_settingText = m_data.currentUser().SecurityProfile(position);
}

void UserProperties::SecurityChange(const std::string& text)
{
    if (m_position < 0 || m_position >= SecuritySlots)
        return;
    // Cut to 23 characters first, so a text differing only past the cut sets no flag.
    const std::string setting = Cut(text, SettingMaxLength);
    if (setting == m_settingText)
        return;
    m_settingText = setting;
    m_data.currentUser().setSecurityProfile(m_position, setting);
    ChangesMade();
}

void UserProperties::ScreenToUserData(const UserForm& form)
{
    TUserRec& user = m_data.currentUser();
    TExtraUserRec& extra = m_data.currentExtra();
    const CalendarTime today = m_clock.now();
    for (const BoxInfo& info : Boxes()) {
        const Box b = info.box;
        // Checks compare their state, every other kind its text, against the shown baseline.
        const bool changed =
            info.kind == BoxKind::Check ? form.check(b) != m_shown.check(b) : form[b] != m_shown[b];
        // A variable box whose text is unchanged writes back the uncut value, so a value longer
        // than its box survives the save.
        if (info.kind == BoxKind::Variable) {
            // Written with every save, before the record itself; an untouched box gives back
            // the whole value it was shown from.
            const std::string value = changed ? form[b] : m_variableValues[static_cast<std::size_t>(b)];
            m_server.SetUserVariable(user.Id(), VariableSection, info.variable, value);
            SetExtraField(extra, b, value);
            continue;
        }
        if (!changed)
            continue;
        switch (info.kind) {
        case BoxKind::Text:
        case BoxKind::Language:
            user.setTextAt(info.offset, info.width, form[b]);
            break;
        case BoxKind::Decimal: {
            int32_t value = 0;
            // Text that is not all digits leaves the field as it was.
            if (ParseDigits(form[b], value))
                user.setInt32At(info.offset, value);
            break;
        }
        case BoxKind::LinesPerPage: {
            int32_t value = DefaultLinesPerPage;
            // Text that is not all digits stores 23.
            if (!ParseDigits(form[b], value))
                value = DefaultLinesPerPage;
            user.setInt32At(info.offset, value);
            break;
        }
        case BoxKind::Date: {
            uint64_t fileTime = 0;
            // A date that does not parse, or is no calendar date, leaves the field as it was.
            if (ReadEditorDate(form[b], today, fileTime))
                user.setFileTimeAt(info.offset, fileTime);
            break;
        }
        case BoxKind::Money:
            // Written unconditionally, with whatever ParseCents returns for the text.
            user.setInt32At(info.offset, ParseCents(form[b]));
            break;
        case BoxKind::Code:
            // Looked up under storeKey, which may differ from the showKey the text was shown with.
            user.setInt32At(info.offset, m_data.DefinitionIndex(info.storeKey, form[b]));
            break;
        case BoxKind::Check:
            user.setInt32At(info.offset, form.check(b) ? 1 : 0);
            break;
        case BoxKind::Id:
        case BoxKind::Variable:
            break;
        }
    }
}

// Notes are saved before the question, so a failed write stops before anything else is decided.
UserProperties::OkAction UserProperties::BitBtnOKClick(bool notesModified,
                                                       const std::vector<std::string>& notes)
{
    // Notes that could not be written keep the dialog open, so they are not lost.
    if (notesModified && !SaveNotes(notes))
        return OkAction::Stay;
    if (!m_changes)
        return OkAction::Close;
    switch (m_saveChanges.Ask()) {
    case SaveChangesPrompt::Answer::Save:
        return OkAction::SaveAndClose;
    case SaveChangesPrompt::Answer::NoSave:
        return OkAction::Close;
    case SaveChangesPrompt::Answer::GoBack:
        // "Go Back" keeps the dialog open with its edits.
        break;
    }
    return OkAction::Stay;
}

bool UserProperties::SaveChanges(const UserForm& form)
{
    // Run first, so the variable boxes' texts are already in the held extra record before they are
    // copied into a fresh one.
    ScreenToUserData(form);
    TUserRec& user = m_data.currentUser();
    TExtraUserRec& extra = m_data.currentExtra();
    const auto id = static_cast<int32_t>(user.Id());
    bool local = true;
    if (!extraBelongsToUser()) {
        // A user without a record of ours gets one now, with the texts of this save; the
        // record held before belongs to someone else and is never written over.
        TExtraUserRec fresh;
        // When adding or finding the new record fails, no extra record is written and the save
        // reports failure.
        local = m_data.AddExtraRecord(id) && m_data.FindExtraRecord(fresh, id);
        if (local) {
            for (const Box b : {Box::Fax, Box::Data, Box::Comment1, Box::Comment2, Box::Comment3,
                                Box::Comment4, Box::Comment5})
                SetExtraField(fresh, b, ExtraField(extra, b));
            // The fresh record replaces the held one, which becomes this user's from here on.
            extra = fresh;
        }
    }
    if (local) {
        extra.setNotify(0);
        extra.setChanges(-1);
        local = m_data.WriteExtraRecord(extra, extra.exID());
    }
    // The board record is written even when the local write failed, so both writes are tried
    // before the single warning.
    const bool board = m_server.UpdateUser(user);
    if (!local || !board) {
        m_prompter.showWarning("Error saving user data!");
        return false;
    }
    return true;
}

bool UserProperties::SaveNotes(const std::vector<std::string>& notes)
{
    const std::string path = notesPath();
    // A user with Id 0 has no notes file, which counts as saved.
    if (path.empty())
        return true;
    if (WriteTextLines(path, notes))
        return true;
    m_prompter.showWarning(Cp1252ToUtf8("Could not save the notes to " + path));
    return false;
}

bool UserProperties::b_UserDeleteClick(const std::string& accountName)
{
    // The lines are broken with "\r", and the whole text is converted from Windows-1252 to UTF-8
    // for the prompter.
    const std::string question =
        "Are you sure you want to delete user: \r   " + accountName + " \r from your WC User Database?";
    if (!m_prompter.askYesNo(Cp1252ToUtf8(question)))
        return false;
    if (m_server.DeleteOtherUser(m_data.currentUser())) {
        m_prompter.showInfo(Cp1252ToUtf8(accountName + " was deleted."));
        return true;
    }
    m_prompter.showWarning("Could not delete user.");
    return false;
}

bool UserProperties::b_passwordClick()
{
    TUserRec& user = m_data.currentUser();
    std::string value;
    // The entry is limited to one character less than wPassword.
    if (!m_prompter.promptForText("Enter New Password...",
                                  Cp1252ToUtf8("Enter a new password for user: " + user.name()), value, '\0',
                                  static_cast<int>(TUserRec::wPassword) - 1))
        return false;
    // Stored in upper case and in Windows-1252; the record changes at once, and only the changes
    // flag records it.
    user.setPassword(UpperText(Utf8ToCp1252(value)));
    ChangesMade();
    return true;
}
