#pragma once
// TForm1, the main window "Install Trundle": shows the package's title, version and
// copyright on navy, and drives the whole run from its show step and one-shot timers.

#include "setup/SetupRun.h"

#include <QWidget>

class QLabel;
class QTimer;

class TForm1 : public QWidget
{
    Q_OBJECT
public:
    TForm1(TSetupRun& run, QWidget* parent = nullptr);

    SetupOutcome outcome() const { return m_outcome; }

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void FormShow();
    void RunTimerTimer();
    void CloseTimerTimer();

private:
    TSetupRun& m_run;
    QLabel* m_title;
    QLabel* m_version;
    QLabel* m_copyRight;
    QLabel* m_picture;
    QTimer* m_runTimer;
    QTimer* m_closeTimer;
    bool m_shown = false;
    SetupOutcome m_outcome = SetupOutcome::Cancelled;
};
