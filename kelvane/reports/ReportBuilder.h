#pragma once
// The report builder's logic, without a window: the field list and the report list (both in
// ascending text order), the match texts, the output layout, the six report buttons with
// their definition files, saving the report and viewing it. TUserReport turns clicks into
// these calls and shows the state; tests call them directly.
//
// The remembered report file lives in the caller (it outlasts the dialog): the path chosen in
// the last save, or line 3 of the definition loaded last.

#include "kelvane/reports/MatchValues.h"
#include "kelvane/reports/ReportDefinition.h"
#include "kelvane/reports/ReportEngine.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class Clock;
class FileChooser;
class Launcher;
class Prompter;
class TUserData;
class WildcatServer;

// "Define Button Name": asks for a report button's title and hint. False on cancel.
class ButtonNamer
{
public:
    virtual ~ButtonNamer() = default;
    virtual bool defineButton(std::string& title, std::string& hint) = 0;
};

// What the builder shows while it works: the first status panel and the progress panel.
class ReportBuilderView
{
public:
    virtual ~ReportBuilderView() = default;
    virtual void setStatusText(const std::string& text) = 0;
    virtual void setProgress(int done, int total) = 0;
    virtual void clearProgress() = 0;
};

struct ReportBuilderServices
{
    TUserData& data;
    WildcatServer& server;
    Prompter& prompter;
    FileChooser& chooser;
    Launcher& launcher;
    ButtonNamer& namer;
    ReportBuilderView* view; // the window sets itself
    const Clock& clock;
    std::string iniFile;                   // kelvane.ini: General / TextViewer
    std::string& rememberedFile;           // the report file remembered for the run
    std::function<void()> dateListOffered; // switches the program's short date format
};

class ReportBuilder
{
public:
    static constexpr int ButtonCount = ReportDefinition::ButtonCount;
    static constexpr const char* NoFieldsMessage = "You have not added any user fields to create a report.";
    static constexpr const char* UndefinedButtonMessage =
        "To defined this button: Add fields to listbox on right, then RIGHT click this button.";
    static constexpr const char* SaveFilter = "Text File (*.txt);;All Files (*)";
    static constexpr const char* ViewerFilter =
        "EXEs, LNKs, COMs, BATs (*.exe *.lnk *.com *.bat);;All Files (*)";

    explicit ReportBuilder(ReportBuilderServices services);

    // Showing: the viewer setting, layout List, the field list from usrListFlds.dat, the match
    // texts, the button captions and hints.
    void FormShow();

    const std::vector<std::string>& fieldList() const { return m_fields; }
    const std::vector<std::string>& reportList() const { return m_report; }
    // Moves one label from the field list to the report list (false when it is not there).
    bool Add(const std::string& label);
    bool Remove(const std::string& label);
    void AddAll();
    void RemoveAll();

    MatchTexts& match() { return m_match; }
    // "&Match All": the condition back to every user.
    void MatchAll();
    // The value list of the match field (Match_FieldChange); the value text follows the list.
    MatchValues MatchFieldChange();

    ReportLayout layout() const { return m_layout; }
    void setLayout(ReportLayout layout) { m_layout = layout; }

    const std::string& buttonCaption(int n) const { return m_captions[index(n)]; }
    const std::string& buttonHint(int n) const { return m_hints[index(n)]; }
    // A click on report button n (1 to 6): loads its definition, or with the right button and
    // a report list that holds labels, defines it.
    void ReportClick(int n, bool rightButton);
    bool LoadButton(int n);
    bool DefineButton(int n);

    // "&Save Report". Returns the outcome; Completed also for a cancelled dialog is not
    // reported: cancelled returns false in saved.
    ReportResult SaveReport(bool* saved = nullptr);
    // "&View Report": true when the viewer was started (the dialog then closes).
    bool ViewReport();
    // The viewer chooser (right click on "&View Report"); true when a viewer was chosen.
    bool ChooseViewer();
    const std::string& textViewer() const { return m_viewer; }

    static constexpr const char* IniSection = "General";
    static constexpr const char* IniKey = "TextViewer";
    // The stored viewer that stands for "the desktop's handler for text files".
    static bool IsDesktopViewer(const std::string& viewer);

private:
    static std::size_t index(int n) { return static_cast<std::size_t>(n - 1); }
    std::string definitionPath(int n) const;
    void loadFieldList();

    ReportBuilderServices m_s;
    std::vector<std::string> m_fields;
    std::vector<std::string> m_report;
    MatchTexts m_match;
    ReportLayout m_layout = ReportLayout::List;
    std::array<std::string, ButtonCount> m_captions;
    std::array<std::string, ButtonCount> m_hints;
    std::string m_viewer;
};
