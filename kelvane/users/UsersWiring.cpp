/*
 * Connects the main window's user-administration commands to the User Properties and Add User
 * dialogs. The constructor gives the sysop panel an editor callback, hooks the Add User and node
 * pop-up actions and filters key presses on both node list views; the destructor undoes each of
 * these. Every path ends in OpenUserProperties, which saves the main window's notes first and runs
 * a modal TuProperties over a UserProperties built on the form's TUserData. The node and add-user
 * paths keep the poll timer stopped through a PollPause until they return, then refresh the user
 * panel.
 */
#include "kelvane/users/UsersWiring.h"

#include "kelvane/monitor/Form1.h"
#include "kelvane/monitor/NodeListView.h"
#include "kelvane/panel/NewUserMark.h"
#include "kelvane/panel/SysopPanel.h"
#include "kelvane/users/AddNewUser.h"
#include "kelvane/users/NewUserAdder.h"
#include "kelvane/users/UserProperties.h"
#include "kelvane/users/uProperties.h"
#include "kelvane/users/upchg.h"
#include "platform/QtText.h"
#include "wcsrv/WildcatServer.h"

#include <QAction>
#include <QKeyEvent>
#include <QListView>
#include <QTimer>
#include <QTreeView>

namespace {

// Stops the node poll for the life of a dialog and restarts it when it ran before.
class PollPause
{
public:
    // m_active is read before stop() so the destructor restarts only a timer that was running;
    // with a null timer both ends do nothing.
    explicit PollPause(QTimer* timer) : m_timer(timer), m_active(timer && timer->isActive())
    {
        if (m_timer)
            m_timer->stop();
    }
    ~PollPause()
    {
        if (m_timer && m_active)
            m_timer->start();
    }
    // Not copyable, so only one object can restart the timer it stopped.
    PollPause(const PollPause&) = delete;
    PollPause& operator=(const PollPause&) = delete;

private:
    QTimer* m_timer;
    bool m_active;
};

} // namespace

UserAdminWiring::UserAdminWiring(TForm1& form, SysopPanel& panel, UserAdminParts parts)
    : QObject(nullptr), m_form(form), m_panel(panel), m_parts(parts)
{
    // With no prompt supplied, the wiring owns a QtSaveChangesPrompt over the form, so
    // m_parts.saveChanges is non-null from here on; OpenUserProperties dereferences it.
    if (!m_parts.saveChanges) {
        m_ownPrompt = std::make_unique<QtSaveChangesPrompt>(&form);
        m_parts.saveChanges = m_ownPrompt.get();
    }

    // The user panel's commands (menu, tool bar, pop-up, last-caller list) open the editor.
    m_panel.SetUserEditor([this] { return OpenUserProperties(); });

    if (QAction* add = m_form.action("miAddUser")) {
        add->setEnabled(true);
        connect(add, &QAction::triggered, this, &UserAdminWiring::AddUserCommand);
    }
    NodeListView* nodes = m_form.nodeListView();
    // Remembers the row the pop-up was opened on for the triggered handler below; the action is
    // enabled only for node > 0, so an empty spot gets it disabled.
    connect(nodes, &NodeListView::contextMenuRequested, this, [this](int node, const QPoint&) {
        m_nodeMenuNode = node;
        if (QAction* properties = m_form.action("npUserProperties"))
            properties->setEnabled(node > 0);
    });
    if (QAction* properties = m_form.action("npUserProperties")) {
        properties->setEnabled(true);
        connect(properties, &QAction::triggered, this, [this] { NodeUserProperties(m_nodeMenuNode); });
    }
    connect(nodes, &NodeListView::nodeDoubleClicked, this, [this](int node) {
        // The window itself runs wcView.exe when double clicks are set to do that.
        if (m_form.settings().nodeDblClick)
            NodeUserProperties(node);
    });
    // Both views are filtered so Enter works in the details and the icon view alike.
    nodes->detailsView()->installEventFilter(this);
    nodes->iconView()->installEventFilter(this);
}

UserAdminWiring::~UserAdminWiring()
{
    // Clears the callback first: the lambda handed to the panel captures this.
    m_panel.SetUserEditor({});
    for (const char* name : {"miAddUser", "npUserProperties"})
        if (QAction* a = m_form.action(name))
            a->setEnabled(false);
    NodeListView* nodes = m_form.nodeListView();
    nodes->detailsView()->removeEventFilter(this);
    nodes->iconView()->removeEventFilter(this);
}

// Return and Enter are always consumed, even with no node selected, so the views never see them;
// other events go to QObject's filter.
bool UserAdminWiring::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter on a row acts as a double click.
            const int node = m_form.nodeListView()->selectedNode();
            if (node > 0) {
                if (m_form.settings().nodeDblClick)
                    NodeUserProperties(node);
                else
                    m_form.runWcView(node);
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void UserAdminWiring::saveMainNotes()
{
    if (m_form.hooks().saveNotes)
        m_form.hooks().saveNotes();
}

void UserAdminWiring::refreshUserPanel()
{
    if (m_form.hooks().refreshUserPanel)
        m_form.hooks().refreshUserPanel(1);
}

// Returns true whatever the dialog ends with; the logic object lives only for the modal exec.
bool UserAdminWiring::OpenUserProperties()
{
    // The main window's notes memo edits the same file: what it holds is written first.
    saveMainNotes();
    UserProperties logic(m_form.userData(), m_parts.server, m_parts.prompter, *m_parts.saveChanges,
                         m_parts.clock);
    TuProperties dialog(logic, &m_form);
    dialog.setHelp([this](int topic) { m_form.showHelp(topic); });
    dialog.exec();
    return true;
}

// Row number 0 or less does nothing. The caller's name comes from column 1 of the row, converted
// to CP-1252 with the new-user mark stripped using the highlight settings; an empty name or a
// failed lookup returns without opening anything.
void UserAdminWiring::NodeUserProperties(int node)
{
    if (node <= 0)
        return;
    const SetupFile& setup = m_form.setupFile();
    const std::string name = StripNewUserMark(ToCp1252(m_form.nodeListView()->text(node, 1)),
                                              setup.ReadHighlight(), setup.ReadSetupText("HighlightChar"));
    PollPause pause(m_form.pollTimer());
    TUserRec user;
    int32_t cursor = -1;
    if (name.empty() || !m_parts.server.GetUserByName(name, user, cursor))
        return;
    TUserData& data = m_form.userData();
    // The found user becomes TUserData's current user and its extra record is looked up by the
    // user's id before the editor reads them.
    data.currentUser() = user;
    data.FindExtraRecord(data.currentExtra(), static_cast<int32_t>(user.Id()));
    OpenUserProperties();
    refreshUserPanel();
}

void UserAdminWiring::AddUserCommand()
{
    // A refused lock stops here, before the poll is paused; a dialog that does not end with Ok
    // opens no editor and refreshes nothing.
    if (!m_panel.lock().Allow(LockedCommand::AddUser))
        return;
    PollPause pause(m_form.pollTimer());
    NewUserAdder adder(m_form.userData(), m_parts.server, m_parts.prompter);
    TAddNewUser dialog(adder, &m_form);
    dialog.setHelp([this](int topic) { m_form.showHelp(topic); });
    if (dialog.exec() != TAddNewUser::Ok)
        return;
    OpenUserProperties();
    refreshUserPanel();
}
