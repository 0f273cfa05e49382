#pragma once
// FileChooser on Qt's file dialogs.

#include "platform/FileChooser.h"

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

private:
    QWidget* m_parent;
};
