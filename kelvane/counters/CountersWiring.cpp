/*
 * Connects the main window's counter and activity actions to their handlers, and disconnects and
 * disables them again when the wiring is destroyed. Each "&Web Counters" click builds a fresh
 * TCounterData on the user data directory and runs TCtrForm modally. The activity action takes the
 * caller list's selected row, fills an ActivityStartInput from the window's settings and setup
 * file, and hands the result of PrepareActivityView to a new viewer.
 */
#include "kelvane/counters/CountersWiring.h"

#include "common/Paths.h"
#include "kelvane/activity/ActViewForm.h"
#include "kelvane/activity/ActivityStart.h"
#include "kelvane/counters/CounterData.h"
#include "kelvane/counters/CounterFileChooser.h"
#include "kelvane/counters/CtrForm.h"
#include "kelvane/monitor/Form1.h"
#include "platform/Prompter.h"
#include "platform/QtText.h"

#include <QAction>
#include <QListWidget>
#include <QTimer>

#include <exception>

namespace {
const char* const ActionNames[] = {"miWebCounters", "miViewUserActivity", "pmUserActivity"};
}

CountersWiring::CountersWiring(TForm1& form, CountersParts parts) : m_form(form), m_parts(std::move(parts))
{
    // With no chooser given, one is made with the main window as its parent and owned here, so
    // m_parts.chooser is never null afterwards.
    if (!m_parts.chooser) {
        m_ownChooser = std::make_unique<CounterFileChooser>(&form);
        m_parts.chooser = m_ownChooser.get();
    }
    if (QAction* a = form.action(QStringLiteral("miWebCounters"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &form, [this] { WebCountersClick(); });
    }
    for (const char* name : {"miViewUserActivity", "pmUserActivity"}) {
        if (QAction* a = form.action(QString::fromLatin1(name))) {
            a->setEnabled(true);
            QObject::connect(a, &QAction::triggered, &form, [this] { ViewActivity1Click(); });
        }
    }
}

CountersWiring::~CountersWiring()
{
    for (const char* name : ActionNames)
        if (QAction* a = m_form.action(QString::fromLatin1(name))) {
            // Removes every triggered connection whose receiver is the main window, so the lambdas
            // capturing this cannot run after destruction.
            QObject::disconnect(a, &QAction::triggered, &m_form, nullptr);
            a->setEnabled(false);
        }
}

std::string CountersWiring::wcHomeDir() const
{
    // The window's own value wins; otherwise the setup file's wcHomeDir entry is used, with a
    // trailing backslash ensured.
    if (!m_form.wcHomeDir().empty())
        return m_form.wcHomeDir();
    return WithTrailingBackslash(m_form.setupFile().ReadSetupText("wcHomeDir"));
}

void CountersWiring::WebCountersClick()
{
    TCounterData data(m_form.userData().dataDir(), m_parts.prompter);
    TCtrForm dialog(data, m_parts.prompter, *m_parts.chooser, wcHomeDir(), &m_form);
    dialog.exec();
}

TActViewForm* CountersWiring::ViewActivity1Click()
{
    QListWidget* list = m_form.userListBox();
    const int row = list ? list->currentRow() : -1;
    if (row < 0 || !list->item(row))
        return nullptr;
    // The viewer is shown before the log is looked up, so it is returned and stays open even when
    // no log exists or preparing throws.
    auto* viewer = new TActViewForm(m_parts.prompter, &m_form);
    viewer->show();
    try {
        ActivityStartInput in;
        in.entryText = ToCp1252(list->item(row)->text());
        in.position = row;
        // Without a lastCallerMode callback, the list is taken to show last callers.
        in.lastCallerMode = m_parts.lastCallerMode ? m_parts.lastCallerMode() : true;
        in.node = m_form.settings().currentNode();
        in.wcHomeDir = wcHomeDir();
        in.highlightOn = m_form.setupFile().ReadHighlight();
        in.mark = m_form.setupFile().ReadSetupText("HighlightChar");
        const TUserData& users = m_form.userData();
        const int node = in.node;
        // Captures the user data by reference and the node by value; it reads that node's
        // last-caller record at the given index and hands back its logon time, or false when the
        // read fails.
        in.readLogonTime = [&users, node](int index, std::string& logon) {
            TLastCallerRec r;
            if (!users.ReadLastCaller(index, node, r))
                return false;
            logon = r.LogonTime();
            return true;
        };
        const ActivityStart start = PrepareActivityView(in);
        if (!start.logExists)
            return viewer;
        viewer->setLogPath(start.logPath);
        viewer->setUserName(start.userName);
        viewer->setTimeText(start.timeText);
        viewer->timer()->start();
    } catch (const std::exception&) {
        m_parts.prompter.showWarning("Error Displaying Activity log");
    }
    return viewer;
}
