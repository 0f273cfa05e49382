// ctrDB.dat and the counter files it names: the dialog's refresh, a new counter, a reset and a
// delete. A path that begins with "@" stands for a file of the scratch directory, so that
// inputs can name counter files that exist.

#include "fuzz/FuzzHome.h"
#include "kelvane/counters/CounterData.h"
#include "kelvane/counters/CounterRec.h"

using namespace kvfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const auto parts = SplitParts(AsText(data, size), 3);
    const std::string dataDir = FreshDir("counters");
    const std::string files = FreshDir("ctrfiles");
    WriteFile(files + "a.ctr", parts[1]);
    WriteFile(files + "b.ctr", parts[2]);

    // The register, with "@" paths made to point into the scratch directory.
    std::string reg(parts[0].substr(0, parts[0].size() - parts[0].size() % TCounterRec::Size));
    for (std::size_t at = 0; at < reg.size(); at += TCounterRec::Size) {
        TCounterRec r;
        std::copy_n(reg.begin() + static_cast<std::ptrdiff_t>(at), TCounterRec::Size, r.bytes.begin());
        const std::string path = r.path();
        if (!path.empty() && path.front() == '@') {
            r.setPath(files + path.substr(1));
            std::copy(r.bytes.begin(), r.bytes.end(), reg.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    reg += parts[0].substr(reg.size());
    WriteFile(dataDir + TCounterData::FileName, reg);

    QuietPrompter prompter;
    TCounterData counters(dataDir, prompter);
    const int count = counters.CounterCount();
    const auto lines = RefreshCounters(counters);
    Check(static_cast<int>(lines.size()) <= count, "more lines than records");
    Check(counters.CounterCount() == count, "the refresh changed the number of records");

    ReadCounterFile(files + "a.ctr");
    const AddCounterResult added = AddCounterFile(counters, files + "new.ctr");
    if (added.outcome == AddCounterResult::Added) {
        Check(counters.CounterCount() == count + 1, "a new counter was not appended");
        Check(ReadCounterFile(files + "new.ctr") == 0, "a new counter file does not hold 0");
    }
    ResetAllCounters(counters, 5);
    TCounterRec first;
    if (counters.GetCounter(0, first))
        counters.DeleteCounter(first);
    WithCounterExtension(std::string(parts[1].substr(0, 64)));
    return 0;
}
