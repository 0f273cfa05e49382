#pragma once
// The web counters and the activity viewer wired into Kelvane's main window TForm1:
// "&Web Counters" opens TCtrForm modally; "&View User Activity" (F6) and the pop-up's "User
// Activity View" open a TActViewForm for the entry selected in the caller list.
//
//   CountersWiring counters(form, {prompter, [&] { return panel.LastCallerMode(); }});
//
// Declare it after the window (it must go first).

#include <functional>
#include <memory>
#include <string>

class FileChooser;
class Prompter;
class TActViewForm;
class TForm1;

struct CountersParts
{
    Prompter& prompter;
    // True while the caller list shows the last callers of the current node.
    std::function<bool()> lastCallerMode;
    // The counters dialog's file chooser; none: a CounterFileChooser on the main window.
    FileChooser* chooser = nullptr;
};

class CountersWiring
{
public:
    CountersWiring(TForm1& form, CountersParts parts);
    ~CountersWiring();
    CountersWiring(const CountersWiring&) = delete;
    CountersWiring& operator=(const CountersWiring&) = delete;

    // "&Web Counters": the dialog, modal.
    void WebCountersClick();
    // "&View User Activity": a new viewer for the selected entry; nullptr when none is selected.
    TActViewForm* ViewActivity1Click();

private:
    std::string wcHomeDir() const;

    TForm1& m_form;
    CountersParts m_parts;
    std::unique_ptr<FileChooser> m_ownChooser;
};
