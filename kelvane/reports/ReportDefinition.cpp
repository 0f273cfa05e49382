/*
 * Reads and writes the report button definition files line by line. Line turns a missing line into
 * an empty text, and the button caption and hint are read straight from the first two lines
 * without loading the whole definition.
 */
#include "kelvane/reports/ReportDefinition.h"

#include "common/Paths.h"
#include "common/TextFile.h"

namespace {

std::string Line(const std::vector<std::string>& lines, std::size_t n)
{
    return n < lines.size() ? lines[n] : std::string();
}

} // namespace

std::string ReportDefinition::FileName(int button)
{
    return "report" + std::to_string(button) + ".dat";
}

std::string ReportDefinition::PathIn(const std::string& dataDir, int button)
{
    return FindFileNoCase(WithTrailingBackslash(dataDir), FileName(button));
}

// The definition is built in the local d, so the caller's definition is replaced only after a
// successful read.
bool ReportDefinition::Load(const std::string& path, ReportDefinition& definition)
{
    std::vector<std::string> lines;
    if (!ReadTextLines(path, lines))
        return false;
    ReportDefinition d;
    d.title = Line(lines, 0);
    d.hint = Line(lines, 1);
    d.reportFile = Line(lines, 2);
    d.match.field = Line(lines, 3);
    d.match.op = Line(lines, 4);
    d.match.value = Line(lines, 5);
    // From the seventh line on, blank lines are dropped, so a trailing empty line adds no label.
    for (std::size_t i = 6; i < lines.size(); ++i)
        if (!lines[i].empty())
            d.labels.push_back(lines[i]);
    definition = std::move(d);
    return true;
}

bool ReportDefinition::save(const std::string& path) const
{
    std::vector<std::string> lines = {
        title.substr(0, TitleLength), hint.substr(0, HintLength), "none", match.field, match.op, match.value};
    lines.insert(lines.end(), labels.begin(), labels.end());
    return WriteTextLines(path, lines);
}

std::string ReportDefinition::ButtonName(const std::string& path)
{
    std::vector<std::string> lines;
    // An unreadable or missing file gives the caption "Empty".
    if (!ReadTextLines(path, lines))
        return "Empty";
    return Line(lines, 0);
}

std::string ReportDefinition::ButtonHint(const std::string& path)
{
    std::vector<std::string> lines;
    if (!ReadTextLines(path, lines))
        return {};
    return Line(lines, 1);
}
