#pragma once
// The labels a report may use: the lines of usrListFlds.dat that name a field-table label
// (letter case ignored), each once, in ascending text order.

#include <string>
#include <vector>

class TUserData;

inline constexpr const char* ReportFieldsFileName = "usrListFlds.dat";

// data's field table must hold its labels. A missing file offers nothing.
std::vector<std::string> OfferedReportLabels(const TUserData& data);

// Ascending text order, letter case ignored (Windows-1252 letters).
void SortLabels(std::vector<std::string>& labels);
// The position of a label in a list (letter case ignored), -1 when absent.
int LabelIndex(const std::vector<std::string>& labels, const std::string& label);
