#pragma once
// The log viewer wired into Kelvane's main window: "View" - "Log Viewer" opens TLogViewForm
// over the home's ERROR.LOG and Events.LOG (one window, brought forward when open).

#include <QPointer>

#include <string>

class TForm1;
class TLogViewForm;

class LogViewWiring
{
public:
    LogViewWiring(TForm1& form, std::string home);
    ~LogViewWiring();
    LogViewWiring(const LogViewWiring&) = delete;
    LogViewWiring& operator=(const LogViewWiring&) = delete;

    TLogViewForm* LogViewerClick();
    TLogViewForm* viewer() const;

private:
    TForm1& m_form;
    std::string m_home;
    QPointer<TLogViewForm> m_viewer;
};
