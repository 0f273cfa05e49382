/*
 * Keeps the state of the user report form. There is a field list of labels on offer and a report
 * list, and labels move between the two, each list kept sorted. Alongside them sit the match
 * texts, the report buttons' captions and hints, and the text viewer from the ini file. FormShow
 * must run first: it builds the field table that supplies the labels and reads each button's
 * definition file. Buttons load or save definitions. SaveReport asks for a file and hands the
 * lists and match to WriteUserReport, and ViewReport opens the file last chosen.
 */
#include "kelvane/reports/ReportBuilder.h"

#include "common/Clock.h"
#include "common/Paths.h"
#include "common/Profile.h"
#include "common/Text.h"
#include "kelvane/db/UserData.h"
#include "kelvane/reports/ReportFields.h"
#include "platform/FileChooser.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"

#include <sys/stat.h>

#include <algorithm>

namespace {

// This is false for an empty path, a missing path or a directory.
bool IsRegularFile(const std::string& path)
{
    struct stat st
    {
    };
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A parameter built from a path: quoted when it holds a blank, so it stays one argument.
std::string QuotedPath(const std::string& path)
{
    // For example, /home/a b/r.txt becomes "/home/a b/r.txt" with quotes, while /tmp/r.txt stays
    // as it is.
    return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

} // namespace

ReportBuilder::ReportBuilder(ReportBuilderServices services) : m_s(std::move(services))
{
    // Every caption reads "Empty" until FormShow reads the definition files.
    m_captions.fill("Empty");
}

bool ReportBuilder::IsDesktopViewer(const std::string& viewer)
{
    // A blank viewer name or WordPad means the report file is opened directly rather than passed
    // to a program.
    const std::string_view v = TrimBlanks(viewer);
    return v.empty() || SameText(v, "wordpad.exe") || SameText(v, "wordpad");
}

std::string ReportBuilder::definitionPath(int n) const
{
    return ReportDefinition::PathIn(m_s.data.dataDir(), n);
}

void ReportBuilder::loadFieldList()
{
    m_fields = OfferedReportLabels(m_s.data);
}

void ReportBuilder::FormShow()
{
    // The viewer path comes from the ini file. It is empty when no viewer is stored, which counts
    // as the desktop viewer.
    m_viewer = ReadProfileString(m_s.iniFile, IniSection, IniKey, "");
    m_layout = ReportLayout::List;
    // The labels come from the field table, built for the current user.
    m_s.data.BuildFieldTable();
    loadFieldList();
    m_report.clear();
    m_match = MatchTexts{};
    // Buttons are numbered from 1. index(n) turns a button number into its array slot.
    for (int n = 1; n <= ButtonCount; ++n) {
        const std::string path = definitionPath(n);
        m_captions[index(n)] = ReportDefinition::ButtonName(path);
        m_hints[index(n)] = ReportDefinition::ButtonHint(path);
    }
}

bool ReportBuilder::Add(const std::string& label)
{
    // Only a label that is currently offered can be added. A label already in the report gives
    // false.
    const int at = LabelIndex(m_fields, label);
    if (at < 0)
        return false;
    m_report.push_back(m_fields[static_cast<std::size_t>(at)]);
    m_fields.erase(m_fields.begin() + at);
    SortLabels(m_report);
    return true;
}

bool ReportBuilder::Remove(const std::string& label)
{
    const int at = LabelIndex(m_report, label);
    if (at < 0)
        return false;
    m_fields.push_back(m_report[static_cast<std::size_t>(at)]);
    m_report.erase(m_report.begin() + at);
    SortLabels(m_fields);
    return true;
}

void ReportBuilder::AddAll()
{
    // Everything moves from the field list to the report list, which is then re-sorted.
    m_report.insert(m_report.end(), m_fields.begin(), m_fields.end());
    m_fields.clear();
    SortLabels(m_report);
}

void ReportBuilder::RemoveAll()
{
    m_fields.insert(m_fields.end(), m_report.begin(), m_report.end());
    m_report.clear();
    SortLabels(m_fields);
}

void ReportBuilder::MatchAll()
{
    m_match = MatchTexts{};
}

MatchValues ReportBuilder::MatchFieldChange()
{
    // The value text is replaced only when the list yields one. An unknown field leaves the
    // previous value in place. The dateListOffered callback is optional.
    MatchValues values = BuildMatchValues(m_s.data, m_s.server, m_match.field, m_s.clock.now());
    if (!values.valueText.empty())
        m_match.value = values.valueText;
    if (values.dateList && m_s.dateListOffered)
        m_s.dateListOffered();
    return values;
}

void ReportBuilder::ReportClick(int n, bool rightButton)
{
    if (n < 1 || n > ButtonCount)
        return;
    // A right click with a non-empty report list saves the current selection to button n. A left
    // click, or a right click with an empty report list, loads the button instead. Numbers out of
    // range are ignored.
    if (rightButton && !m_report.empty())
        DefineButton(n);
    else
        LoadButton(n);
}

bool ReportBuilder::LoadButton(int n)
{
    ReportDefinition d;
    // When the definition is missing or unreadable, the lists, match and captions stay as they
    // were.
    if (!ReportDefinition::Load(definitionPath(n), d)) {
        m_s.prompter.showInfo(UndefinedButtonMessage);
        return false;
    }
    // The full offered list is rebuilt first, so labels that were in the report become available
    // again before the definition picks from them.
    loadFieldList();
    m_captions[index(n)] = d.title;
    m_hints[index(n)] = d.hint;
    m_s.rememberedFile = d.reportFile;
    m_match = d.match;
    // Loading empties the report list first; labels the field list does not offer are left out.
    m_report.clear();
    // A label named twice is taken only once, because the first occurrence removes it from
    // m_fields.
    for (const std::string& label : d.labels) {
        const int at = LabelIndex(m_fields, label);
        if (at < 0)
            continue;
        m_report.push_back(m_fields[static_cast<std::size_t>(at)]);
        m_fields.erase(m_fields.begin() + at);
    }
    SortLabels(m_report);
    return true;
}

bool ReportBuilder::DefineButton(int n)
{
    std::string title = m_captions[index(n)];
    std::string hint = m_hints[index(n)];
    if (!m_s.namer.defineButton(title, hint))
        return false;
    ReportDefinition d;
    // The texts are cut to the stored lengths again, whatever the namer returned.
    d.title = title.substr(0, ReportDefinition::TitleLength);
    d.hint = hint.substr(0, ReportDefinition::HintLength);
    d.match = m_match;
    d.labels = m_report;
    const std::string path = WithTrailingBackslash(m_s.data.dataDir()) + ReportDefinition::FileName(n);
    // An existing file in another letter case is the one replaced.
    if (!d.save(IsRegularFile(definitionPath(n)) ? definitionPath(n) : path)) {
        m_s.prompter.showWarning("The report definition could not be written: " + path);
        return false;
    }
    // The captions change only after the file has been written. A failed save leaves the button as
    // it was.
    m_captions[index(n)] = d.title;
    m_hints[index(n)] = d.hint;
    return true;
}

ReportResult ReportBuilder::SaveReport(bool* saved)
{
    // *saved turns true only when the report completes, and saved may be null.
    if (saved)
        *saved = false;
    ReportResult result;
    // An empty report list gets a message and returns the default result without asking for a
    // file.
    if (m_report.empty()) {
        m_s.prompter.showInfo(NoFieldsMessage);
        return result;
    }
    std::string proposal = "report.txt";
    // The proposal goes into the remembered file's directory only when that file exists and its
    // path is absolute. Otherwise it is the bare report.txt.
    if (IsRegularFile(m_s.rememberedFile) && m_s.rememberedFile.front() == PathSeparator)
        proposal = DirName(m_s.rememberedFile) + proposal;
    std::string path;
    if (!m_s.chooser.saveFile("Save Report", proposal, SaveFilter, path))
        return result;
    // The file is remembered before writing, so ViewReport targets it even when the write then
    // fails.
    m_s.rememberedFile = path;
    m_s.view->setStatusText("Saving Report File");

    ReportRequest request;
    request.labels = m_report;
    request.match = m_match;
    request.layout = m_layout;
    request.path = path;
    // The callback forwards each done/total step to the progress bar. The bar is cleared
    // afterwards, whatever the outcome.
    result = WriteUserReport(m_s.data, m_s.server, request,
                             [this](int done, int total) { m_s.view->setProgress(done, total); });
    m_s.view->clearProgress();
    switch (result.outcome) {
    case ReportOutcome::Completed:
        m_s.view->setStatusText("Save Completed");
        if (saved)
            *saved = true;
        break;
    case ReportOutcome::NotNumeric:
    case ReportOutcome::FileError:
    case ReportOutcome::BoardFailed:
        m_s.prompter.showWarning(result.errorText);
        break;
    }
    return result;
}

bool ReportBuilder::ViewReport()
{
    const std::string& file = m_s.rememberedFile;
    // "none" in any letter case, or a path that is not a regular file, means there is nothing to
    // open.
    if (SameText(file, "none") || !IsRegularFile(file))
        return false;
    int rc;
    // A custom viewer gets the file as a quoted parameter and runs in its own directory.
    if (IsDesktopViewer(m_viewer))
        rc = m_s.launcher.open(file, "", "", lsmNormal);
    else
        rc = m_s.launcher.open(m_viewer, QuotedPath(file), DirName(m_viewer), lsmNormal);
    // A launcher result of 32 or more counts as success.
    return rc >= 32;
}

bool ReportBuilder::ChooseViewer()
{
    std::string path;
    if (!m_s.chooser.openFile("Choose the text viewer", DirName(m_viewer), ViewerFilter, path))
        return false;
    // A path longer than 1023 characters is refused, and m_viewer keeps its old value.
    if (path.size() > 1023) {
        m_s.prompter.showWarning("The viewer path is too long to be stored: " + path);
        return false;
    }
    m_viewer = path;
    // A failed write only warns. The new viewer still holds for this session and true is returned.
    if (!WriteProfileString(m_s.iniFile, IniSection, IniKey, path))
        m_s.prompter.showWarning("The text viewer could not be written to " + m_s.iniFile);
    return true;
}
