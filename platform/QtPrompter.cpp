/*
 * Shows the Prompter boxes as Qt message boxes and an entry dialog, parented to m_parent and
 * titled with the application name. Every text goes through BoxText first, so carriage returns
 * become line breaks. On cancel, promptForText leaves value unchanged.
 */
#include "platform/QtPrompter.h"

#include "platform/GetStringDlg.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// Texts arrive as UTF-8; a carriage return is a line break.
QString BoxText(const std::string& text)
{
    QString s = QString::fromStdString(text);
    // "\r\n" is replaced before a lone '\r'. Otherwise "a\r\nb" would become two line breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

QString Title()
{
    // Falls back to a fixed title when the application has no name set.
    return QApplication::applicationName().isEmpty() ? QStringLiteral("Kelvane")
                                                     : QApplication::applicationName();
}

} // namespace

void QtPrompter::showWarning(const std::string& text)
{
    QMessageBox::warning(m_parent, Title(), BoxText(text), QMessageBox::Ok);
}

void QtPrompter::showInfo(const std::string& text)
{
    QMessageBox::information(m_parent, Title(), BoxText(text), QMessageBox::Ok);
}

bool QtPrompter::askYesNo(const std::string& text)
{
    return QMessageBox::question(m_parent, Title(), BoxText(text), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool QtPrompter::promptForText(const std::string& caption, const std::string& prompt, std::string& value,
                               char passwordChar, int maxLength)
{
    // The current value is the dialog's starting text. A passwordChar of '\0' becomes a null
    // QChar.
    TGetStringDlg dlg(QString::fromStdString(caption), QString::fromStdString(prompt),
                      QString::fromStdString(value), QChar::fromLatin1(passwordChar), maxLength, m_parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    value = dlg.text().toStdString();
    return true;
}

void QtPrompter::beep()
{
    QApplication::beep();
}
