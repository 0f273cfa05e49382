/*
 * Puts Qt's file dialogs behind FileChooser. Each method turns its std::string arguments into
 * QStrings, runs a modal dialog and passes the result to Take, which returns false and leaves path
 * untouched when nothing was chosen. Only the open dialog is built by hand, in MakeOpenDialog.
 * When its filter list names the Programs filter, it gets Qt's own dialog and a ProgramsOnly proxy
 * that hides files the user may not execute. The proxy is switched on and off as the selected
 * filter changes, so the other filters keep working as plain name patterns.
 */
#include "platform/QtFileChooser.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace {
// An empty string is how every dialog here reports a cancel, so it maps to false and the caller's
// path keeps its old value.
bool Take(const QString& chosen, std::string& path)
{
    if (chosen.isEmpty())
        return false;
    path = chosen.toStdString();
    return true;
}

// Hides the files the user may not execute while the "Programs" filter is chosen.
class ProgramsOnly : public QSortFilterProxyModel
{
public:
    explicit ProgramsOnly(QObject* parent) : QSortFilterProxyModel(parent) {}
    // Returning early on an unchanged state avoids refiltering the whole directory listing on
    // every filter signal, since both the filter signal and the combo box signal may report the
    // same choice.
    void setActive(bool on)
    {
        if (on == m_active)
            return;
        m_active = on;
        invalidateFilter();
    }

protected:
    // Folders always pass so the user can still move between directories. If the source is not a
    // QFileSystemModel, every row passes.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (!m_active)
            return true;
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || (info.isFile() && info.isExecutable());
    }

private:
    bool m_active = false;
};
} // namespace

QFileDialog* QtFileChooser::MakeOpenDialog(QWidget* parent, const QString& title, const QString& dir,
                                           const QString& filter)
{
    auto* dialog = new QFileDialog(parent, title, dir, filter);
    dialog->setObjectName(QStringLiteral("OpenFileDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // The Programs filter is detected either as the first entry ("Programs (*);;All Files (*)") or
    // as a later one after ";;". The trailing blank keeps a filter that merely begins with the
    // same letters from matching.
    if (filter.startsWith(ProgramsFilterName() + QLatin1Char(' ')) ||
        filter.contains(QStringLiteral(";;") + ProgramsFilterName() + QLatin1Char(' '))) {
        // Our own dialog: a desktop's dialog would not take the filter of executables.
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        // The proxy is a child of the dialog, so deleting the dialog also deletes the proxy.
        auto* proxy = new ProgramsOnly(dialog);
        dialog->setProxyModel(proxy);
        const auto follow = [proxy](const QString& chosen) {
            proxy->setActive(chosen.startsWith(ProgramsFilterName() + QLatin1Char(' ')));
        };
        QObject::connect(dialog, &QFileDialog::filterSelected, dialog, follow);
        // Qt's own dialog does not always say when its filter box changes: watch the box too.
        if (auto* box = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            QObject::connect(box, &QComboBox::currentTextChanged, dialog, follow);
        // Applies the filter that is selected when the dialog opens; the connections only fire on
        // later changes.
        follow(dialog->selectedNameFilter());
    }
    // Wide enough for the name, size, type and date columns.
    dialog->resize(std::max(dialog->width(), 860), std::max(dialog->height(), 480));
    // Ownership passes to the caller: openFile deletes the dialog itself once exec returns.
    return dialog;
}

bool QtFileChooser::openFile(const std::string& title, const std::string& dir, const std::string& filter,
                             std::string& path)
{
    QFileDialog* dialog = MakeOpenDialog(m_parent, QString::fromStdString(title), QString::fromStdString(dir),
                                         QString::fromStdString(filter));
    QString chosen;
    // A dialog that is accepted with no selection counts the same as a cancel, because chosen
    // stays empty.
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().constFirst();
    delete dialog;
    return Take(chosen, path);
}

bool QtFileChooser::saveFile(const std::string& title, const std::string& dir, const std::string& filter,
                             std::string& path)
{
    // The static dialog returns an empty string on cancel, which Take turns into false.
    return Take(QFileDialog::getSaveFileName(m_parent, QString::fromStdString(title),
                                             QString::fromStdString(dir), QString::fromStdString(filter)),
                path);
}

bool QtFileChooser::chooseDirectory(const std::string& title, const std::string& dir, std::string& path)
{
    return Take(QFileDialog::getExistingDirectory(m_parent, QString::fromStdString(title),
                                                  QString::fromStdString(dir)),
                path);
}
