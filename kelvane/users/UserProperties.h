#pragma once
// What the User Properties dialog shows and stores, without the window. It works on the
// current user of TUserData (its board record and extra record, loaded by the opener) and
// never reads the account from the board.
//
//   UserProperties logic(userData, board, prompter, saveChangesPrompt, clock);
//   logic.FormShow();                    // the boxes' texts: shown(), the lists, the notes
//   ...the sysop edits; the window calls ChangesMade(), Step(), AccessProfileChange(),
//      SecurityChange(), b_passwordClick()...
//   switch (logic.BitBtnOKClick(form, notesModified, notes)) { ... }
//
// Saving writes only what the sysop changed: a box whose text is still the one it was shown
// with leaves its field as it was (so a date, a code the list lacks or a value too long for
// its box is never rewritten). The security slots and a new password go into the current
// user record at once, as they are chosen; the rest reaches the records only on "Save
// Changes".

#include "kelvane/users/SaveChangesPrompt.h"
#include "kelvane/users/UserBoxes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Clock;
class Prompter;
class TUserData;
class WildcatServer;

class UserProperties
{
public:
    static constexpr const char* ProfilesFileName = "profs.dat";
    static constexpr const char* VariableSection = "Profile";
    static constexpr int SecuritySlots = 10;
    static constexpr int SettingMaxLength = 23;

    UserProperties(TUserData& data, WildcatServer& server, Prompter& prompter, SaveChangesPrompt& saveChanges,
                   const Clock& clock);

    // ---- showing ----
    // Fills the boxes, the two security lists and the notes from the current records, and
    // clears the changes flag.
    void FormShow();
    // The boxes as shown.
    const UserForm& shown() const { return m_shown; }
    // Characters a box takes: its field's limit, or more when the shown value is longer (a
    // number or amount is always shown whole).
    int MaxLength(Box box) const;
    const std::vector<std::string>& notesLines() const { return m_notes; }
    std::string notesPath() const;
    static std::string NotesLabel(const std::string& accountName) { return "Notes on " + accountName; }
    static std::string Caption(const std::string& accountName)
    {
        return "User Properties for " + accountName;
    }

    // ---- the changes flag ----
    bool changesMade() const { return m_changes; }
    void ChangesMade() { m_changes = true; }

    // ---- boxes ----
    // "Age: " and the age; the birthdate box as shown gives the age of the stored date.
    std::string UpdateAgeLabel(const std::string& birthdate) const;
    // The text a spin button gives the box (direction +1 up, -1 down); the text itself when
    // the button does nothing.
    std::string Step(Box box, int direction, const std::string& text) const;

    // ---- the security profile pair ----
    // "Profile:": the lines of profs.dat, the chosen position (-1 none) and the box's text.
    const std::vector<std::string>& profileLines() const { return m_profileLines; }
    int profilePosition() const { return m_position; }
    const std::string& profileText() const { return m_profileText; }
    // "Setting:": the list and the text.
    const std::vector<std::string>& settingList() const { return m_settingList; }
    const std::string& settingText() const { return m_settingText; }
    // A line of "Profile:" chosen (its position), or text typed into it (-1).
    void AccessProfileChange(int position);
    // A setting chosen or typed: copied into the chosen slot at once.
    void SecurityChange(const std::string& text);

    // ---- storing and the buttons ----
    // Copies every changed box into the records and writes the server variables.
    void ScreenToUserData(const UserForm& form);

    enum class OkAction {
        Close,        // close without storing
        SaveAndClose, // close, then SaveChanges
        Stay,         // "Go Back": the dialog stays open with its edits
    };
    // Saves the notes when they were changed (Stay when they could not be written), then
    // asks Tupchg when the flag is set.
    OkAction BitBtnOKClick(bool notesModified, const std::vector<std::string>& notes);
    // "Save Changes": ScreenToUserData, then the extra record (notify 0, changes -1) and the
    // board record; "Error saving user data!" when either write fails. True when both worked.
    bool SaveChanges(const UserForm& form);
    // Writes the notes file; a warning names the file when it cannot be written.
    bool SaveNotes(const std::vector<std::string>& notes);
    // "Delete": true when the account was deleted (the dialog closes).
    bool b_UserDeleteClick(const std::string& accountName);
    // "Password": true when a new password was entered.
    bool b_passwordClick();

private:
    bool extraBelongsToUser() const;
    void setSettingList(std::vector<std::string> names);

    TUserData& m_data;
    WildcatServer& m_server;
    Prompter& m_prompter;
    SaveChangesPrompt& m_saveChanges;
    const Clock& m_clock;

    bool m_changes = false;
    UserForm m_shown;
    // The whole values of the variable boxes (a value longer than its box is shown cut).
    std::array<std::string, BoxCount> m_variableValues{};
    std::vector<std::string> m_notes;
    std::vector<std::string> m_profileLines;
    int m_position = 0;
    std::string m_profileText;
    std::vector<std::string> m_settingList;
    std::string m_settingText;
};
