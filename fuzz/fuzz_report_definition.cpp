// A report definition file (report1.dat …): loaded, saved and loaded again to the same values,
// and run as a report over the fixed board in each layout.

#include "fuzz/FuzzHome.h"
#include "kelvane/reports/ReportDefinition.h"
#include "kelvane/reports/ReportEngine.h"

using namespace kvfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FuzzHome home;
    const std::string path = home.dataDir + ReportDefinition::FileName(1);
    WriteFile(path, AsText(data, size));

    ReportDefinition definition;
    // Inputs that do not load end the run without further checks.
    if (!ReportDefinition::Load(path, definition))
        return 0;
    ReportDefinition::ButtonName(path);
    ReportDefinition::ButtonHint(path);

    // The copy goes to slot 2, so the input file in slot 1 stays as it was.
    const std::string copy = home.dataDir + ReportDefinition::FileName(2);
    Check(definition.save(copy), "a loaded definition cannot be saved");
    ReportDefinition again;
    Check(ReportDefinition::Load(copy, again), "a saved definition cannot be loaded");
    // Title and hint are compared after cutting them to their stored lengths. reportFile must come
    // back as "none" whatever was loaded.
    Check(again.title == definition.title.substr(0, ReportDefinition::TitleLength) &&
              again.hint == definition.hint.substr(0, ReportDefinition::HintLength) && again.reportFile == "none" &&
              again.match.field == definition.match.field && again.match.op == definition.match.op &&
              again.match.value == definition.match.value && again.labels == definition.labels,
          "a saved definition loads with other values");

    home.data->BuildFieldTable();
    // Each layout runs the loaded labels and match over the five fixed users.
    for (const ReportLayout layout : {ReportLayout::List, ReportLayout::Comma, ReportLayout::Fixed}) {
        ReportRequest request;
        request.labels = definition.labels;
        request.match = definition.match;
        request.layout = layout;
        // All three layouts write to the same path in the program directory.
        request.path = home.programDir + "report.txt";
        WriteUserReport(*home.data, home.board, request);
    }
    return 0;
}
