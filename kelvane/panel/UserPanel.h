#pragma once
// The user panel: the caller list (last callers of the current node, or all users), the
// fourteen lcEdit fields with the seven facts of the chosen user, and the per-user notes.
// The commands that work on the chosen user (properties, "&View All Users", the repair)
// live here too. No window code: the list, fields and memo are reached through
// UserPanelView, everything else through the panel services.

#include "kelvane/panel/PanelServices.h"
#include "kelvane/panel/UserNotes.h"

#include <functional>
#include <string>
#include <vector>

class WildcatServer;
class PasswordLock;
class Prompter;

// The controls of the panel: UserListBox, lcEdit1 .. lcEdit14, lbUserNotes, UserMemo and
// the check mark of "&View All Users".
class UserPanelView : public NotesMemo
{
public:
    // Empties the list (entries are added by the store's ListLastCallers / ListAllUsers).
    virtual void ClearList() = 0;
    virtual int ListCount() = 0;
    // 0-based; -1 when no entry is selected.
    virtual int SelectedIndex() = 0;
    virtual void SetSelectedIndex(int index) = 0;
    virtual std::string EntryText(int index) = 0;
    // n from 1 to 14.
    virtual void SetField(int n, const std::string& text) = 0;
    virtual void SetNotesLabel(const std::string& text) = 0;
    virtual void SetViewAllUsersChecked(bool checked) = 0;
};

// Opens the user editor for the current user; false when the editor is not available.
using UserEditorOpener = std::function<bool()>;

class UserPanel
{
public:
    UserPanel(PanelUserStore& store, WildcatServer& server, PanelSetup& setup, PanelWindow& window,
              UserPanelView& view, Prompter& prompter, PasswordLock& lock, std::string dataDir);

    bool LastCallerMode() const { return m_lastCallerMode; }
    bool UserShown() const { return m_userShown; }
    const UserNotes& Notes() const { return m_notes; }

    // The editor the user properties command opens; none means the command is not available.
    void SetUserEditor(UserEditorOpener opener) { m_editor = std::move(opener); }
    bool HasUserEditor() const { return static_cast<bool>(m_editor); }

    // Refresh with the 1-based list position to show. While the sysop is typing notes (the
    // memo has the focus or unsaved edits) the refresh waits: the memo and the user shown stay
    // as they are, and the refresh runs when the sysop leaves the memo (NotesLeft).
    void Refresh(int position);
    bool RefreshPending() const { return m_pendingPosition > 0; }
    // The memo lost the focus: its notes are saved to the user they were typed for, and a
    // refresh that waited runs now.
    void NotesLeft();
    void ShowUser(int position);
    // Saves the notes on screen (before another user shows, at refresh, at close).
    void SaveNotes();

    // List events: a click, a double click (also the Enter key).
    void ListClick();
    void ListDoubleClick();

    // "&Properties" (F7), tool bar "User Properties", pop-up "User Properties", list double click.
    void UserProperties();
    // "&View All Users": switches between the last callers and all users.
    void ViewAllUsers();
    // "Repair/Update Kelvane Database" and each tick of RepairUserDBtimer.
    void Repair();

    // The name of a list entry without the new-user mark.
    std::string EntryName(const std::string& entry);

    static constexpr int FieldCount = 14;

private:
    void clearFields();
    void showNotYetAdded();
    void showFacts();
    // Fills the list in last-caller mode; on -4 starts the repair instead.
    int fillLastCallers();

    PanelUserStore& m_store;
    WildcatServer& m_server;
    PanelSetup& m_setup;
    PanelWindow& m_window;
    UserPanelView& m_view;
    Prompter& m_prompter;
    PasswordLock& m_lock;
    UserNotes m_notes;
    UserEditorOpener m_editor;
    CallerFacts m_facts;
    TUserRec m_shownUser;
    bool m_lastCallerMode = true;
    bool m_userShown = false;
    bool m_inRepair = false;
    int m_pendingPosition = 0; // a refresh waiting for the sysop to leave the notes
};
