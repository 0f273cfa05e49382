/*
 * Declares the directory page dialog, which holds the directory being confirmed.
 */
#pragma once
// TInitSetup: one directory page of the run.

#include "setup/SetupUi.h"

#include <QDialog>

class QLabel;
class TDebugLog;

class TInitSetup : public QDialog
{
    Q_OBJECT
public:
    TInitSetup(const DirectoryPageArgs& args, const std::string& directory, const TDebugLog* debug,
               QWidget* parent = nullptr);

    std::string directory() const { return m_directory; }

private slots:
    void bt_ChangeDirClick();

private:
    // Starts as the constructor's directory and changes only when the chooser is accepted.
    std::string m_directory;
    QLabel* m_panel;
    const TDebugLog* m_debug;
};
