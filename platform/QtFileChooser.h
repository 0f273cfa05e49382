#pragma once
// FileChooser on Qt's file dialogs. A filter named "Programs" ("Programs (*)") shows the
// folders and the files the user may execute, whatever their names; the other filters are
// name patterns as usual.

#include "platform/FileChooser.h"

#include <QString>

class QFileDialog;
class QWidget;

class QtFileChooser : public FileChooser
{
public:
    explicit QtFileChooser(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    bool openFile(const std::string& title, const std::string& dir, const std::string& filter,
                  std::string& path) override;
    bool saveFile(const std::string& title, const std::string& dir, const std::string& filter,
                  std::string& path) override;
    bool chooseDirectory(const std::string& title, const std::string& dir, std::string& path) override;

    // The name of the filter that shows executable files only.
    static QString ProgramsFilterName() { return QStringLiteral("Programs"); }
    // The open dialog as openFile shows it, for tests and screenshots; the caller owns it.
    static QFileDialog* MakeOpenDialog(QWidget* parent, const QString& title, const QString& dir,
                                       const QString& filter);

private:
    QWidget* m_parent;
};
