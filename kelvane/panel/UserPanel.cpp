/*
 * Fills the user panel, which holds a list, fourteen fields and a notes memo. The list shows
 * either the node's last callers or all users, as m_lastCallerMode selects. Refresh refills the
 * list and then calls ShowUser. ShowUser loads a user's record and extra facts into the fields,
 * and swaps the notes through UserNotes. Every path that changes the shown user saves the notes
 * first. Refresh waits while the notes are being edited, and NotesLeft runs the pending refresh
 * later.
 */
#include "kelvane/panel/UserPanel.h"

#include "common/Text.h"
#include "kelvane/panel/NewUserMark.h"
#include "kelvane/panel/PasswordLock.h"
#include "platform/Prompter.h"
#include "wcsrv/WildcatServer.h"

#include <utility>

namespace {
// Fields 1 to 7 get these captions, and ShowUser puts the matching values in fields 8 to 14.
const char* const kLabels[7] = {"Security Profile:", "Calling From:",   "Connection:", "Speed:",
                                "Time of Login:",    "Time of Logout:", "Logout Date:"};
}

UserPanel::UserPanel(PanelUserStore& store, WildcatServer& server, PanelSetup& setup, PanelWindow& window,
                     UserPanelView& view, Prompter& prompter, PasswordLock& lock, std::string dataDir)
    : m_store(store), m_server(server), m_setup(setup), m_window(window), m_view(view), m_prompter(prompter),
      m_lock(lock), m_notes(std::move(dataDir))
{
}

std::string UserPanel::EntryName(const std::string& entry)
{
    // Removes the new-user highlight mark from a list entry, so that the entry matches the name
    // the server looks up.
    return StripNewUserMark(entry, m_setup.ReadHighlight(), m_setup.ReadSetupText("HighlightChar"));
}

void UserPanel::clearFields()
{
    for (int n = 1; n <= FieldCount; ++n)
        m_view.SetField(n, "");
}

void UserPanel::SaveNotes()
{
    if (!m_notes.Save(m_view))
        m_prompter.showWarning("Could not save the notes to " + m_notes.FilePath(m_notes.LoadedId()));
}

int UserPanel::fillLastCallers()
{
    const int count = m_store.ListLastCallers(m_window.CurrentNode());
    // When ListLastCallers returns -4, the status text is shown and the repair timer is started.
    // Refresh then leaves the panel empty.
    if (count == -4) {
        m_window.SetStatusText("Updating Kelvane LC User database...");
        m_window.Repaint();
        // A refresh made by the repair itself does not start it again.
        if (!m_inRepair)
            m_window.SetRepairTimerEnabled(true);
    }
    return count;
}

void UserPanel::Refresh(int position)
{
    // A refresh is put off while the memo has focus or unsaved changes. Its position is
    // remembered, with 0 or less stored as 1, and NotesLeft runs it later.
    if (m_view.NotesHaveFocus() || m_view.NotesModified()) {
        m_pendingPosition = position > 0 ? position : 1;
        return;
    }
    m_pendingPosition = 0;
    // In the all-users list the chosen user stays chosen across the refill.
    std::string chosen;
    // The name is taken before ClearList empties the list.
    if (!m_lastCallerMode && m_view.SelectedIndex() >= 0)
        chosen = EntryName(m_view.EntryText(m_view.SelectedIndex()));

    m_userShown = false;
    m_view.ClearList();
    clearFields();
    // Changed notes go to the loaded user here, before the list is refilled, and the memo is left
    // empty.
    SaveNotes();
    m_view.SetNotesLabel("Notes");

    int count = 0;
    if (m_lastCallerMode) {
        count = fillLastCallers();
        if (count == -4)
            return;
    } else {
        count = m_store.ListAllUsers();
        if (!chosen.empty()) {
            for (int i = 0; i < m_view.ListCount(); ++i)
                if (EntryName(m_view.EntryText(i)) == chosen) {
                    m_view.SetSelectedIndex(i);
                    break;
                }
        }
    }

    // A count below 1 or an empty list leaves the fields blank and m_userShown false.
    if (count < 1 || m_view.ListCount() < 1) {
        m_window.StatusBarUpdate();
        return;
    }
    m_userShown = true;
    ShowUser(position);
    // The count stays on the status bar without holding up the window.
    if (!m_lastCallerMode)
        m_window.SetStatusText("Total Users: " + IntText(count));
}

void UserPanel::NotesLeft()
{
    if (m_view.NotesModified() && m_notes.LoadedId() > 0) {
        // Saved whole to the user they were typed for; the memo keeps showing them.
        const uint32_t id = m_notes.LoadedId();
        if (!m_notes.Save(m_view)) {
            m_prompter.showWarning("Could not save the notes to " + m_notes.FilePath(id));
            return;
        }
        // Reloading the same id refills the memo and clears its changed mark. Without this,
        // NotesModified would put off the refresh below again.
        m_notes.Load(id, m_view);
    }
    if (m_pendingPosition > 0)
        Refresh(m_pendingPosition);
}

void UserPanel::ShowUser(int position)
{
    if (m_view.ListCount() < 1)
        return;
    // When nothing is selected, the first entry is used.
    if (m_view.SelectedIndex() < 0)
        m_view.SetSelectedIndex(0);

    bool shown = false;
    if (m_lastCallerMode) {
        // LoadFromLastCaller makes the caller the current user; a record that cannot be read
        // or whose user has no extra record shows the note instead of another user's data.
        shown = m_store.LoadLastCaller(m_window.CurrentNode(), position > 0 ? position : 1, m_facts);
        if (shown)
            m_shownUser = m_store.CurrentUser();
    } else {
        const std::string name = EntryName(m_view.EntryText(m_view.SelectedIndex()));
        TUserRec user;
        int32_t cursor = -1;
        if (m_server.GetUserByName(name, user, cursor)) {
            m_shownUser = user;
            CallerFacts facts;
            shown = m_store.FindExtraRecord(user.Id(), facts);
            if (shown)
                m_facts = facts;
        } else {
            // A name the server cannot find keeps m_shownUser and m_facts from before, so the
            // fields repeat the previous user.
            shown = true; // the previous data stays
        }
    }

    m_window.ProcessMessages();

    if (shown) {
        const std::string values[7] = {m_shownUser.SecurityProfile(0),
                                       m_shownUser.From(),
                                       m_facts.connection,
                                       m_facts.speed,
                                       m_facts.logonTime,
                                       m_facts.logoffTime,
                                       m_facts.logoffDate};
        // Each row i goes to fields i+1 and i+8. For example, Speed (i=3) fills field 4 with its
        // caption and field 11 with its value.
        for (int i = 0; i < 7; ++i) {
            m_view.SetField(i + 1, kLabels[i]);
            m_view.SetField(i + 8, values[i]);
        }
    } else {
        clearFields();
        m_view.SetField(1, "User has yet to be");
        m_view.SetField(2, "added to KV's Last");
        m_view.SetField(3, "Caller database.");
    }

    m_view.SetNotesLabel("Notes on " + m_shownUser.name());
    // Typed notes belong to the user they were typed for; never lose them to the load.
    SaveNotes();
    m_notes.Load(m_shownUser.Id(), m_view);
    m_window.StatusBarUpdate();
}

void UserPanel::ListClick()
{
    const int selected = m_view.SelectedIndex();
    if (selected < 0)
        return;
    SaveNotes();
    ShowUser(selected + 1);
    m_window.StatusBarUpdate();
}

void UserPanel::ListDoubleClick()
{
    ListClick();
    UserProperties();
}

void UserPanel::UserProperties()
{
    if (!m_lock.Allow(LockedCommand::UserProperties))
        return;
    m_window.SetPollTimerEnabled(false);
    const int selected = m_view.SelectedIndex();
    if (selected >= 0) {
        const std::string name = EntryName(m_view.EntryText(selected));
        TUserRec user;
        int32_t cursor = -1;
        if (m_server.GetUserByName(name, user, cursor)) {
            m_store.MakeCurrentUser(user);
            if (m_editor)
                m_editor();
        }
        // After the editor, the all-users list is refilled. The old index is selected again only
        // if the list is still that long.
        if (!m_lastCallerMode) {
            m_view.ClearList();
            m_store.ListAllUsers();
            if (selected < m_view.ListCount())
                m_view.SetSelectedIndex(selected);
        }
        ShowUser(selected + 1);
        m_window.StatusBarUpdate();
    }
    m_window.SetPollTimerEnabled(true);
}

void UserPanel::ViewAllUsers()
{
    // Switching to all users needs the lock's permission; switching back to last callers does not.
    if (m_lastCallerMode) {
        if (!m_lock.Allow(LockedCommand::ViewAllUsers))
            return;
        m_view.ClearList();
        m_lastCallerMode = false;
        m_view.SetViewAllUsersChecked(true);
        const int count = m_store.ListAllUsers();
        m_window.SetStatusText("Total Users: " + IntText(count));
        m_window.Repaint();
        // The total stays painted on the status bar for Pause(1000) before the command returns.
        m_window.Pause(1000);
    } else {
        m_view.ClearList();
        m_lastCallerMode = true;
        m_view.SetViewAllUsersChecked(false);
        fillLastCallers();
    }
}

void UserPanel::Repair()
{
    m_window.SetPollTimerEnabled(false);
    m_window.SetRepairTimerEnabled(false);
    m_store.RepairDatabase();
    // m_inRepair is set across the refresh, so a -4 from the list does not start the repair timer
    // that was just stopped.
    m_inRepair = true;
    Refresh(1);
    m_inRepair = false;
    m_window.SetPollTimerEnabled(true);
}
