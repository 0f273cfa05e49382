#pragma once
// TEventForm, "Event Setup": lists, adds, edits, tests and deletes the events of events.dat,
// one event in its editor at a time. Every file operation goes through TEventData.

#include "common/FileTime.h"
#include "kelvane/events/EventRec.h"

#include <QDialog>

#include <functional>
#include <string>

class FileChooser;
class Prompter;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class TEventData;

class TEventForm : public QDialog
{
    Q_OBJECT
public:
    struct Services
    {
        TEventData& events;
        Prompter& prompter;
        FileChooser& chooser;
        // The main window's ExecEventApp: program, parameters, show mode, working directory.
        std::function<int(const std::string&, const std::string&, int, const std::string&)> execEventApp;
        // The Wildcat! home directory with its trailing separator.
        std::string wcHomeDir;
        std::function<void(int)> showHelp;
        // Opens a saved event's program now and logs it as the scheduler does (false: it could
        // not be started); empty: "Run Now" stays disabled.
        std::function<bool(const TEventRec&)> runNow = {};
        // The time the list's "Next run" column counts from; empty: the column stays blank.
        std::function<CalendarTime()> now = {};
    };

    explicit TEventForm(Services services, QWidget* parent = nullptr);

    bool changed() const { return m_changed; }

    // ---- handlers ----
    void FormShow();
    void EventListClick();
    void OnEventChange();
    void b_AddClick();
    void b_SaveClick();
    void b_DeleteClick();
    void b_CancelClick();
    void b_CloseClick();
    void b_BrowseClick();
    void b_ConfigWCXClick();
    void b_TestClick();
    // "Run Now": the selected event as saved, whatever its days and time.
    void b_RunNowClick();
    void sb_hourUpClick() { spin(m_hour, 1, 23); }
    void sb_HourDownClick() { spin(m_hour, -1, 23); }
    void sb_MinsUpClick() { spin(m_mins, 1, 59); }
    void sb_MinsDownClick() { spin(m_mins, -1, 59); }
    void sb_HelpClick();

    void done(int result) override;

private:
    void clearEditor();
    void fillList(int select);
    void showEvent(const TEventRec& event);
    TEventRec buildRecord() const;
    void spin(QLineEdit* edit, int step, int max);
    void updateTimeNote();
    // The texts of a chosen path; false (with a warning naming it) when it does not fit.
    bool fits(const std::string& path, int max);

    Services m_s;
    bool m_changed = false;
    bool m_loading = false;
    bool m_filling = false;
    int m_number = -1;

    QListWidget* m_list;
    QLineEdit* m_name;
    QLineEdit* m_desc;
    QLineEdit* m_program;
    QLineEdit* m_params;
    QLineEdit* m_workDir;
    QCheckBox* m_days[7];
    QLineEdit* m_hour;
    QLineEdit* m_mins;
    QLabel* m_timeNote;
    QCheckBox* m_eventOn;
    QCheckBox* m_hasRun;
    QCheckBox* m_runMini;
    QPushButton* m_close;
    QPushButton* m_runNow;
    QPushButton* m_add;
    QPushButton* m_delete;
    QPushButton* m_save;
    QPushButton* m_cancel;
};
