/*
 * Builds and orders the label lists the report builder offers. OfferedReportLabels filters
 * usrListFlds.dat down to labels the field table knows, keeps each one once regardless of letter
 * case, and sorts them with SortLabels. LabelIndex is the case-insensitive lookup the filter uses.
 */
#include "kelvane/reports/ReportFields.h"

#include "common/Paths.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "kelvane/db/UserData.h"

#include <algorithm>

std::vector<std::string> OfferedReportLabels(const TUserData& data)
{
    std::vector<std::string> lines;
    std::vector<std::string> labels;
    if (!ReadTextLines(FindFileNoCase(data.dataDir(), ReportFieldsFileName), lines))
        return labels;
    for (const std::string& line : lines)
        if (!line.empty() && data.fieldByLabel(line) && LabelIndex(labels, line) < 0)
            labels.push_back(line);
    SortLabels(labels);
    return labels;
}

void SortLabels(std::vector<std::string>& labels)
{
    // stable_sort keeps labels that differ only in letter case in the order they arrived.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
}

int LabelIndex(const std::vector<std::string>& labels, const std::string& label)
{
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (SameText(labels[i], label))
            return static_cast<int>(i);
    return -1;
}
