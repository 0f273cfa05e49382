/*
 * Turns the chooser's byte-string arguments into Qt dialogs and back. Each text reaches Qt through
 * the file-name decoding, and a chosen name comes back through the matching encoding, so a path is
 * spelled for the file system as the dialog gave it. The save dialog is built by hand so it can
 * skip the overwrite question and add the "ctr" suffix.
 */
#include "kelvane/counters/CounterFileChooser.h"

#include <QFile>
#include <QFileDialog>

namespace {
bool Take(const QString& chosen, std::string& path)
{
    // A cancelled dialog gives an empty string; path is then left untouched and false reports the
    // cancel.
    if (chosen.isEmpty())
        return false;
    path = QFile::encodeName(chosen).toStdString();
    return true;
}
QString Text(const std::string& s)
{
    return QFile::decodeName(QByteArray::fromStdString(s));
}
} // namespace

bool CounterFileChooser::openFile(const std::string& title, const std::string& dir, const std::string& filter,
                                  std::string& path)
{
    return Take(QFileDialog::getOpenFileName(m_parent, Text(title), Text(dir), Text(filter)), path);
}

bool CounterFileChooser::saveFile(const std::string& title, const std::string& dir, const std::string& filter,
                                  std::string& path)
{
    QFileDialog dialog(m_parent, Text(title), Text(dir), Text(filter));
    dialog.setObjectName(QStringLiteral("CounterFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDefaultSuffix(QStringLiteral("ctr"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    return Take(dialog.selectedFiles().front(), path);
}

bool CounterFileChooser::chooseDirectory(const std::string& title, const std::string& dir, std::string& path)
{
    return Take(QFileDialog::getExistingDirectory(m_parent, Text(title), Text(dir)), path);
}
