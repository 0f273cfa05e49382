#pragma once
// PanelWindow over a Qt main window: the timers are found by name (WaitingForCallTimer,
// RepairUserDBtimer); the status line, the caption update and the current node come from the
// main window's own functions.

#include "kelvane/panel/PanelServices.h"

#include <functional>

class QTimer;
class QWidget;

class QtPanelWindow : public PanelWindow
{
public:
    struct Hooks
    {
        std::function<int()> currentNode;
        std::function<void(const std::string&)> setStatusText; // first status-bar panel
        std::function<void()> statusBarUpdate;                 // "Kelvane - Node N"
    };
    QtPanelWindow(QWidget* mainWindow, Hooks hooks);

    int CurrentNode() override;
    void SetStatusText(const std::string& text) override;
    void StatusBarUpdate() override;
    void Repaint() override;
    void ProcessMessages() override;
    // Paints what is pending, then waits: nothing else runs meanwhile, as in a plain pause.
    void Pause(int milliseconds) override;
    void SetPollTimerEnabled(bool on) override;
    void SetRepairTimerEnabled(bool on) override;

private:
    QWidget* m_main;
    Hooks m_hooks;
    QTimer* m_poll;
    QTimer* m_repair;
};
