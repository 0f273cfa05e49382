#pragma once
// User administration wired into Kelvane's main window TForm1: the User Properties dialog
// for the user panel's commands ("&Properties" F7, the tool bar's "User Properties", the
// window pop-up's "User Properties", a double click or Enter in the last-caller list), for
// the node list (its pop-up's "&User Properties", a double click or Enter on a row when
// double clicks open user properties) and after "&Add User" (F5) has created an account.
//
//   SysopPanelWiring sysopPanel(form, {...});
//   UserAdminWiring users(form, sysopPanel.panel(), {board, prompter, clock});
//   form.show();
//
// The node poll stops while either dialog is open; the notes on the main window are saved
// before the editor opens (it edits the same notes file) and the user panel is refreshed
// afterwards.

#include <QObject>

#include <memory>

class Clock;
class Prompter;
class SaveChangesPrompt;
class SysopPanel;
class TForm1;
class WildcatServer;

struct UserAdminParts
{
    WildcatServer& server;
    Prompter& prompter;
    const Clock& clock;
    // The unsaved-changes question; null = the window Tupchg.
    SaveChangesPrompt* saveChanges = nullptr;
};

class UserAdminWiring : public QObject
{
    Q_OBJECT
public:
    UserAdminWiring(TForm1& form, SysopPanel& panel, UserAdminParts parts);
    ~UserAdminWiring() override;

    // The editor on TUserData's current user, modal.
    bool OpenUserProperties();
    // User properties for the caller of a node's row; not guarded by the lock.
    void NodeUserProperties(int node);
    // "&Add User": the lock (switches 1 and 2), TAddNewUser, then the editor on the new
    // account and a refresh of the user panel.
    void AddUserCommand();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void saveMainNotes();
    void refreshUserPanel();

    TForm1& m_form;
    SysopPanel& m_panel;
    UserAdminParts m_parts;
    std::unique_ptr<SaveChangesPrompt> m_ownPrompt;
    int m_nodeMenuNode = 0;
};
