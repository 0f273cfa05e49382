/*
 * Implements Prompter with Qt's standard message boxes and input dialog. Each is parented to
 * m_parent and titled Setup, and texts are converted through qText and cpText.
 */
#include "setup/ui/SetupPrompter.h"

#include "setup/ui/QtTexts.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {
const char* const Title = "Setup";
}

void SetupPrompter::showWarning(const std::string& text)
{
    QMessageBox::warning(m_parent, Title, qText(text), QMessageBox::Ok);
}

void SetupPrompter::showInfo(const std::string& text)
{
    QMessageBox::information(m_parent, Title, qText(text), QMessageBox::Ok);
}

bool SetupPrompter::askYesNo(const std::string& text)
{
    // Only an explicit Yes returns true; No or closing the box gives false.
    return QMessageBox::question(m_parent, Title, qText(text), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool SetupPrompter::promptForText(const std::string& caption, const std::string& prompt, std::string& value,
                                  char passwordChar, int)
{
    bool ok = false;
    const QString entered =
        QInputDialog::getText(m_parent, qText(caption), qText(prompt),
                              passwordChar ? QLineEdit::Password : QLineEdit::Normal, qText(value), &ok);
    // value changes only when the dialog is accepted, so a cancel keeps the caller's text.
    if (ok)
        value = cpText(entered);
    return ok;
}

void SetupPrompter::beep()
{
    QApplication::beep();
}
