/*
 * Implements the FileChooser interface for opening files, saving files and choosing directories,
 * with each dialog parented to a widget that setParent can change after the chooser is built.
 */
#pragma once
// File and directory choice of QRACFG through Qt's file dialogs.

#include "platform/FileChooser.h"

class QWidget;

class QracfgFileChooser : public FileChooser
{
public:
    explicit QracfgFileChooser(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    bool openFile(const std::string& title, const std::string& dir, const std::string& filter,
                  std::string& path) override;
    bool saveFile(const std::string& title, const std::string& dir, const std::string& filter,
                  std::string& path) override;
    bool chooseDirectory(const std::string& title, const std::string& dir, std::string& path) override;

private:
    // May be null, which is the constructor's default.
    QWidget* m_parent;
};
