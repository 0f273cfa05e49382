#pragma once
// TActViewForm: the "Activity Viewer", a window of its own that shows one call of one user
// from a node's activity log. The main window hands it the log's path, the user's name and
// the logon time text and starts its timer; 700 ms later it searches once (with the
// "Progress" window) and shows the call's lines until it is closed.
//
// One search runs at a time in the program. A viewer whose timer fires while another viewer
// searches waits and tries again 700 ms later. The search itself runs on a worker thread
// while the window thread keeps the progress bar moving and answers "&Cancel".

#include <QWidget>

#include <string>
#include <vector>

class Prompter;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTimer;

// The Part's search with its windows and messages: shows the progress window captioned
// "Searching: " + path, fills result with the call's lines (empty when not found, cancelled
// or failed) and shows the failure's message. nameUpper is Windows-1252 text in upper case.
// Returns true when the call was found.
bool SearchActivityLog(const std::string& path, const std::string& nameUpper,
                       std::vector<std::string>& result, int minute, int hour, const std::string& timeText,
                       Prompter& prompter, QWidget* parent = nullptr);

// True while a search runs anywhere in the program.
bool ActivitySearchRunning();

class TActViewForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TimerInterval = 700;

    explicit TActViewForm(Prompter& prompter, QWidget* parent = nullptr);

    // The three texts of the main window (Windows-1252 name; the path as the file system has it).
    void setLogPath(const std::string& path) { m_logPath = path; }
    void setUserName(const std::string& name) { m_userName = name; }
    void setTimeText(const std::string& text) { m_timeText = text; }
    const std::string& logPath() const { return m_logPath; }
    const std::string& userName() const { return m_userName; }
    const std::string& timeText() const { return m_timeText; }

    QTimer* timer() const { return m_timer; }
    QPlainTextEdit* memo() const { return m_memo; }
    bool searching() const { return m_searching; }

    // ---- handlers ----
    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void b_CloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Prompter& m_prompter;
    std::string m_logPath;
    std::string m_userName;
    std::string m_timeText;
    bool m_searching = false;
    bool m_closeWanted = false;
    QPushButton* m_close = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QStatusBar* m_status = nullptr;
    QTimer* m_timer = nullptr;
};
