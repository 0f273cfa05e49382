// The activity search: a query (user name and logon time) and a log. The block scan gives the
// same outcome and lines whatever its block size, and a call found starts with a line that
// holds the name followed by " [".

#include "fuzz/FuzzSupport.h"
#include "kelvane/activity/ActivitySearch.h"

using namespace kvfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const auto parts = SplitParts(AsText(data, size), 3);
    const std::string log = FreshDir("activity") + "activity.1";
    WriteFile(log, parts[2]);
    const ActivityQuery query = ActivityQuery::For(parts[0], parts[1]);

    std::vector<std::string> big;
    const SearchOutcome outcome = SearchLog(log, query, big);
    for (const std::size_t block : {std::size_t{16}, std::size_t{37}, std::size_t{4096}}) {
        ActivityLog small(block);
        std::vector<std::string> lines;
        SearchOutcome o = small.Open(log);
        if (o == SearchOutcome::Found)
            o = small.Find(query, lines);
        Check(o == outcome, "the outcome depends on the block size");
        Check(lines == big, "the call found depends on the block size");
    }
    if (outcome == SearchOutcome::Found) {
        Check(!big.empty(), "a call found without lines");
        Check(big.front().find(query.name + " [") != std::string::npos, "a call starts on a line without the name");
        for (const auto& line : big)
            Check(line.find('\n') == std::string::npos, "a line holds a line end");
    }
    bool warning = false;
    SearchMessage(outcome, log, query, warning);
    return 0;
}
