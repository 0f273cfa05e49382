#pragma once
// The file chooser of the counters dialog: Qt's save dialog, which here takes an existing
// counter file as it is (registering it never replaces it, so there is nothing to confirm)
// and adds ".ctr" to a name typed without an extension.

#include "platform/FileChooser.h"

class QWidget;

class CounterFileChooser : public FileChooser
{
public:
    explicit CounterFileChooser(QWidget* parent = nullptr) : m_parent(parent) {}

    bool openFile(const std::string& title, const std::string& dir, const std::string& filter,
                  std::string& path) override;
    bool saveFile(const std::string& title, const std::string& dir, const std::string& filter,
                  std::string& path) override;
    bool chooseDirectory(const std::string& title, const std::string& dir, std::string& path) override;

private:
    QWidget* m_parent;
};
