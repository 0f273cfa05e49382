#pragma once
// The user report: walks every board user in id order (index 0), makes each one the current
// user of TUserData with its extra record, rebuilds the field table and writes the fields of
// the report list for each user who meets the match condition, in one of three layouts.
// Shared by the report builder window and `kelvane --report`.
//
//   ReportRequest r{labels, {"City", "is equal to", "Springfield"}, ReportLayout::List, path};
//   ReportResult result = WriteUserReport(userData, board, r, progress);
//
// The file is written to a temporary file beside the target and renamed into place at the
// end, so a report that fails half-way leaves any older report whole.

#include "kelvane/reports/MatchCondition.h"

#include <functional>
#include <string>
#include <vector>

class TUserData;
class WildcatServer;

enum class ReportLayout {
    List = 1,
    Comma = 2,
    Fixed = 3,
};

struct ReportRequest
{
    std::vector<std::string> labels; // report-list labels, in output order
    MatchTexts match;
    ReportLayout layout = ReportLayout::List;
    std::string path; // the output file
};

enum class ReportOutcome {
    Completed,
    NotNumeric,  // a numeric match field with a value that is not all digits; the file is left empty
    FileError,   // the file could not be created or written; errorText says why
    BoardFailed, // the board did not answer; no file was written
};

struct ReportResult
{
    ReportOutcome outcome = ReportOutcome::Completed;
    std::string errorText;
    int total = 0;   // users the board counted
    int written = 0; // users written
};

// The separator line of the List layout: 79 dashes.
std::string ReportSeparator();

// progress(done, total) is called once per pass, before the user is fetched.
ReportResult WriteUserReport(TUserData& data, WildcatServer& server, const ReportRequest& request,
                             const std::function<void(int, int)>& progress = {});

// The message shown for a non-numeric match value of a numeric field.
inline constexpr const char* NotNumericMessage =
    "Your Match Value must be a numeric value for this user field.";
