#pragma once
// TLogViewForm: ERROR.LOG or Events.LOG of Kelvane's home in a window of its own, newest line
// first, with a filter box; it follows the log as it grows (once a second). New lines never
// move the selection or the part of the list the sysop scrolled to, and never touch the filter.

#include "kelvane/logview/LogTail.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;

class TLogViewForm : public QWidget
{
    Q_OBJECT
public:
    // home: Kelvane's home with a trailing separator.
    explicit TLogViewForm(std::string home, QWidget* parent = nullptr);

    // 0 ERROR.LOG, 1 Events.LOG.
    void showLog(int which);
    // Reads what the log gained and shows it (the timer calls it).
    void follow();
    // The lines shown (newest first), after the filter.
    QStringList visibleLines() const;

    static constexpr int FollowMs = 1000;

private:
    void applyFilter();
    std::string logPath(int which) const;

    std::string m_home;
    std::unique_ptr<LogTail> m_tail;
    QComboBox* m_log = nullptr;
    QLineEdit* m_filter = nullptr;
    QListWidget* m_lines = nullptr;
    QLabel* m_count = nullptr;
    QTimer* m_timer = nullptr;
};
