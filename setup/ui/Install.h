#pragma once
// TInstall: the progress window. Its timer runs the extraction and copying once; closing it
// before that work has completed shows "Installation Aborted".

#include <QDialog>

#include <functional>

class Prompter;
class QLabel;
class QProgressBar;
class QTimer;

class TInstall : public QDialog
{
    Q_OBJECT
public:
    TInstall(int fileCount, std::function<bool()> work, Prompter& prompter, QWidget* parent = nullptr);

    bool completed() const { return m_completed; }
    void setLabel(const QString& text);
    void setProgress(int position, int maximum);

    void done(int result) override;

private slots:
    void InstallTimerTimer();

private:
    QLabel* m_label;
    QProgressBar* m_progress;
    QTimer* m_timer;
    std::function<bool()> m_work;
    Prompter& m_prompter;
    bool m_completed = false;
    bool m_working = false;
};
