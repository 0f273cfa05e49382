/*
 * Directory chooser dialog. A QFileSystemModel filtered to directories feeds a single-column tree,
 * and a combo box lists the mounted volumes. Each move of the tree, whether by click, by volume or
 * by moveTreeTo, goes through DirTreeChange. DirTreeChange makes that directory current and fills
 * the edit field with the proposal made from it and m_leaf. directory() returns the trimmed edit
 * text, which the user may have typed over.
 */
#include "setup/ui/PickDir.h"

#include "common/Paths.h"
#include "setup/DebugLog.h"
#include "setup/DirectoryOps.h"
#include "setup/ui/QtTexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

TPick_Dir::TPick_Dir(const std::string& startDirectory, const TDebugLog* debug, QWidget* parent)
    : QDialog(parent), m_edit(new QLineEdit(this)), m_tree(new QTreeView(this)),
      m_drives(new QComboBox(this)), m_model(new QFileSystemModel(this)), m_debug(debug)
{
    setObjectName("TPick_Dir");
    setWindowTitle(tr("Choose Directory"));
    auto* label = new QLabel(tr("Choose or Enter a New Drive && Directory"), this);
    label->setObjectName("lb_Choose");
    label->setBuddy(m_edit);
    m_edit->setObjectName("e_Dir");
    // Typed paths are limited to 260 characters.
    m_edit->setMaxLength(260);

    // Only directories are listed, without the . and .. entries.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    m_tree->setObjectName("DirTree");
    m_tree->setModel(m_model);
    // Only the name column stays; size, type and date are hidden.
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_tree->hideColumn(c);
    m_tree->header()->hide();
    m_tree->setRootIndex(m_model->index(QDir::rootPath()));

    m_drives->setObjectName("DriveList");
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = volume.rootPath();
        // Volumes are de-duplicated by root path. A volume whose display name differs is shown as
        // "root  [name]", such as "/media/usb  [USB]".
        if (m_drives->findData(root) < 0)
            m_drives->addItem(volume.displayName() == root ? root : root + "  [" + volume.displayName() + "]",
                              root);
    }
    auto* drivesLabel = new QLabel(tr("Vo&lumes:"), this);
    drivesLabel->setBuddy(m_drives);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("bt_OK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("bt_Cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addWidget(m_tree, 1);
    layout->addWidget(drivesLabel);
    layout->addWidget(m_drives);
    layout->addWidget(buttons);
    resize(420, 460);

    // The leaf of the starting directory travels with every move of the tree.
    m_leaf = LastComponent(startDirectory);
    if (!m_leaf.empty())
        m_leaf += "/";
    QString start = qText(startDirectory);
    QString treeStart = start;
    // A starting directory that does not exist yet stays in the edit field; the tree shows
    // its nearest existing parent.
    while (!treeStart.isEmpty() && !QFileInfo(treeStart).isDir()) {
        const QString parentDir = QFileInfo(QDir::cleanPath(treeStart)).path();
        if (parentDir == treeStart || parentDir == QDir::cleanPath(treeStart))
            break;
        treeStart = parentDir;
    }
    // With no existing parent at all, the tree opens at the process's current directory.
    if (treeStart.isEmpty() || !QFileInfo(treeStart).isDir())
        treeStart = QDir::currentPath();
    // The signals are connected before the first move, so that move already runs DirTreeChange.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TPick_Dir::DirTreeChange);
    connect(m_drives, &QComboBox::activated, this, &TPick_Dir::DriveListChange);
    moveTreeTo(treeStart);
    // This overwrites the proposal the first move wrote, so the edit field opens with the starting
    // directory itself.
    if (!start.isEmpty())
        m_edit->setText(start);
}

void TPick_Dir::moveTreeTo(const QString& directory)
{
    const QModelIndex index = m_model->index(QDir::cleanPath(directory));
    if (!index.isValid())
        return;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    // setCurrentIndex emits currentChanged only when the index changes. The explicit call covers
    // the case where the index was already current but m_treeDir has not caught up.
    if (m_treeDir != QDir::cleanPath(directory))
        DirTreeChange();
}

void TPick_Dir::DriveListChange(int index)
{
    moveTreeTo(m_drives->itemData(index).toString());
}

void TPick_Dir::DirTreeChange()
{
    const QModelIndex index = m_tree->currentIndex();
    if (!index.isValid())
        return;
    m_treeDir = m_model->filePath(index);
    // The process's current directory follows the tree, so a later chooser whose start has no
    // existing parent opens here.
    QDir::setCurrent(m_treeDir);
    const std::string treeDir = cpText(m_treeDir);
    if (m_debug) {
        m_debug->Add("DirCheck1: " + LastComponent(treeDir) + "    DirWas: " + treeDir);
        m_debug->Add("DirCheck2: " + m_leaf);
    }
    // The proposal replaces anything typed so far in the edit field.
    m_edit->setText(qText(ProposeDirectory(treeDir, m_leaf)));
}

std::string TPick_Dir::directory() const
{
    // Surrounding spaces are dropped before the trailing separator is added.
    return WithTrailingBackslash(cpText(m_edit->text().trimmed()));
}
