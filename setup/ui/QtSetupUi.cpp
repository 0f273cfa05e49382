/*
 * Implements SetupUi with Qt: messages and Yes/No questions go to the Prompter, and each other
 * question opens a modal dialog parented to m_parent and reports whether it was accepted.
 * runProgress runs the copy inside a modal TInstall window and keeps it in m_install only while
 * that window's exec runs. During that time, setLabel and setProgress update the window, and
 * askReplace places its window over it. At other times they only process events or use m_parent.
 */
#include "setup/ui/QtSetupUi.h"

#include "platform/Prompter.h"
#include "setup/DebugLog.h"
#include "setup/ui/AskForDir.h"
#include "setup/ui/InfoBox.h"
#include "setup/ui/InitSetup.h"
#include "setup/ui/Install.h"
#include "setup/ui/PickDir.h"
#include "setup/ui/QtTexts.h"
#include "setup/ui/Replace.h"

#include <QApplication>
#include <QEventLoop>
#include <QLocale>
#include <QTimer>

DateFormatter SystemShortFormatter()
{
    const QLocale locale = QLocale::system();
    // The system locale's short date and short time patterns are passed as two strings, date
    // first.
    return DateFormatter(locale.dateFormat(QLocale::ShortFormat).toStdString(),
                         locale.timeFormat(QLocale::ShortFormat).toStdString());
}

QtSetupUi::QtSetupUi(QWidget* parent, Prompter& prompter, DateFormatter stampFormatter)
    : m_parent(parent), m_prompter(prompter), m_stamps(std::move(stampFormatter))
{
}

void QtSetupUi::showWarning(const std::string& text)
{
    m_prompter.showWarning(text);
}

void QtSetupUi::showInfo(const std::string& text)
{
    m_prompter.showInfo(text);
}

bool QtSetupUi::askYesNo(const std::string& text)
{
    return m_prompter.askYesNo(text);
}

bool QtSetupUi::showInfoWindow(const InfoWindowArgs& args)
{
    TInfoBox box(args, m_parent);
    return box.exec() == QDialog::Accepted;
}

bool QtSetupUi::showDirectoryPage(const DirectoryPageArgs& args, std::string& directory)
{
    TInitSetup page(args, directory, m_debug, m_parent);
    const bool confirmed = page.exec() == QDialog::Accepted;
    // The directory is read back even when the page is cancelled, so the caller's string holds
    // whatever the page showed when it closed.
    directory = page.directory();
    return confirmed;
}

AskForDirAnswer QtSetupUi::askForDir(const std::string& directory)
{
    TAskForDir window(m_parent);
    return window.ask(directory);
}

bool QtSetupUi::chooseDirectory(std::string& directory)
{
    TPick_Dir chooser(directory, m_debug, m_parent);
    // Unlike showDirectoryPage, a cancelled chooser leaves directory untouched.
    if (chooser.exec() != QDialog::Accepted)
        return false;
    directory = chooser.directory();
    return true;
}

bool QtSetupUi::askReplace(const std::string& existingFile, const std::string& newFile)
{
    // Used when no debug log was set, so FillReplaceFields always receives a log object.
    const TDebugLog none({});
    TReplace window(FillReplaceFields(existingFile, newFile, m_stamps, m_debug ? *m_debug : none),
                    m_install ? static_cast<QWidget*>(m_install) : m_parent);
    return window.exec() == QDialog::Accepted;
}

bool QtSetupUi::runProgress(int fileCount, const std::function<bool()>& work)
{
    TInstall window(fileCount, work, m_prompter, m_parent);
    // m_install points at a local, so it is cleared before the window is destroyed at return.
    m_install = &window;
    window.exec();
    m_install = nullptr;
    // The answer comes from the window's completed state, not from exec's result.
    return window.completed();
}

void QtSetupUi::setLabel(const std::string& text)
{
    if (m_install)
        m_install->setLabel(qText(text));
    // Events are processed on every call, with or without a window, so the change is painted while
    // the caller keeps working.
    QApplication::processEvents();
}

void QtSetupUi::setProgress(int position, int maximum)
{
    if (m_install)
        m_install->setProgress(position, maximum);
    QApplication::processEvents();
}

void QtSetupUi::pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // A local event loop waits ms milliseconds without blocking painting and input; the
    // single-shot timer quits it.
    loop.exec();
}
