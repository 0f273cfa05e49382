/*
 * Hooks the Reports menu item of the main form to the report builder dialog for as long as this
 * object lives. The dialog opens with the form's user data and the services given in ReportsParts.
 * The main form's poll timer is paused while the dialog is open.
 */
#include "kelvane/reports/ReportsWiring.h"

#include "kelvane/monitor/Form1.h"
#include "kelvane/reports/DefineButtonDlg.h"
#include "kelvane/reports/MatchValues.h"
#include "kelvane/reports/UserReport.h"

#include <QAction>
#include <QTimer>

ReportsWiring::ReportsWiring(TForm1& form, ReportsParts parts) : m_form(form), m_parts(std::move(parts))
{
    m_namer = std::make_unique<QtButtonNamer>(&form);
    if (QAction* a = form.action(QStringLiteral("miReports"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &form, [this] { ReportsCommand(); });
    }
}

ReportsWiring::~ReportsWiring()
{
    // Disconnecting and disabling the item stops a later click from reaching this destroyed
    // object.
    if (QAction* a = m_form.action(QStringLiteral("miReports"))) {
        QObject::disconnect(a, &QAction::triggered, &m_form, nullptr);
        a->setEnabled(false);
    }
}

void ReportsWiring::ReportsCommand()
{
    if (m_parts.allowed && !m_parts.allowed())
        return;
    // The poll timer is stopped while the dialog is open and restarted afterwards only if it was
    // running before.
    QTimer* poll = m_form.pollTimer();
    const bool polling = poll && poll->isActive();
    if (poll)
        poll->stop();
    {
        TForm1& form = m_form;
        TUserReport dialog(
            ReportBuilderServices{
                form.userData(), m_parts.server, m_parts.prompter, m_parts.chooser, m_parts.launcher,
                *m_namer, nullptr, m_parts.clock, m_parts.iniFile, m_rememberedFile,
                [&form] { form.dateFormatter().setShortDatePicture(ReportShortDatePicture); }},
            [&form](int topic) { form.showHelp(topic); }, &form);
        // An m_show hook, when set, decides how the dialog is shown; otherwise the dialog runs
        // modally with exec.
        if (m_show)
            m_show(dialog);
        else
            dialog.exec();
    }
    if (poll && polling)
        poll->start();
}
