/*
 * Implements the Prompter interface with Qt's standard message boxes and an input dialog, each
 * parented to m_parent. Every message box is titled kTitle, and its text passes through BoxText
 * first, so CR LF and lone CR line ends both show as line breaks.
 */
#include "qracfg/QracfgPrompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

const QString kTitle = QStringLiteral("QRACFG");

QString BoxText(const std::string& text)
{
    QString s = QString::fromStdString(text);
    // CR LF must become LF before lone CRs are replaced, or each CR LF would give two breaks:
    // "a\r\nb" yields "a\nb", not "a\n\nb".
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

} // namespace

void QracfgPrompter::showWarning(const std::string& text)
{
    QMessageBox::warning(m_parent, kTitle, BoxText(text), QMessageBox::Ok);
}

void QracfgPrompter::showInfo(const std::string& text)
{
    QMessageBox::information(m_parent, kTitle, BoxText(text), QMessageBox::Ok);
}

bool QracfgPrompter::askYesNo(const std::string& text)
{
    return QMessageBox::question(m_parent, kTitle, BoxText(text), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool QracfgPrompter::promptForText(const std::string& caption, const std::string& prompt, std::string& value,
                                   char passwordChar, int maxLength)
{
    QInputDialog dlg(m_parent);
    dlg.setWindowTitle(QString::fromStdString(caption));
    dlg.setLabelText(QString::fromStdString(prompt));
    dlg.setTextValue(QString::fromStdString(value));
    // Any nonzero passwordChar only switches to masked echo; the character itself is not used.
    dlg.setTextEchoMode(passwordChar != '\0' ? QLineEdit::Password : QLineEdit::Normal);
    if (auto* edit = dlg.findChild<QLineEdit*>())
        edit->setMaxLength(maxLength);
    // On cancel, value keeps what it held on entry.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    value = dlg.textValue().toStdString();
    return true;
}

void QracfgPrompter::beep()
{
    QApplication::beep();
}
