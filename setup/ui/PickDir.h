#pragma once
// TPick_Dir: the directory chooser. A tree of directories, the machine's mounted volumes in
// place of drives, and an edit field that proposes the tree's directory followed by the
// starting directory's last component.

#include <QDialog>

#include <string>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QTreeView;
class TDebugLog;

class TPick_Dir : public QDialog
{
    Q_OBJECT
public:
    TPick_Dir(const std::string& startDirectory, const TDebugLog* debug, QWidget* parent = nullptr);

    // The edit field's text with a trailing separator.
    std::string directory() const;
    // Moves the tree to a directory, as a click in the tree or the volume list does.
    void moveTreeTo(const QString& directory);
    QString treeDirectory() const { return m_treeDir; }

private slots:
    void DriveListChange(int index);
    void DirTreeChange();

private:
    QLineEdit* m_edit;
    QTreeView* m_tree;
    QComboBox* m_drives;
    QFileSystemModel* m_model;
    std::string m_leaf;
    QString m_treeDir;
    const TDebugLog* m_debug;
};
