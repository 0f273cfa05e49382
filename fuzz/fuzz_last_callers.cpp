// pl_last.<node> and pl_last.all as another program may have left them: every read, the
// caller lists, a new call pushed on (ten at most, the newest first) and the repair.

#include "common/RecordFile.h"
#include "fuzz/FuzzHome.h"

using namespace kvfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FuzzHome home;
    const auto parts = SplitParts(AsText(data, size), 2);
    WriteFile(home.data->lastCallerPath(1), parts[0]);
    WriteFile(home.data->lastCallerPath(0), parts[1]);

    for (const int node : {1, 0, 2}) {
        const int count = home.data->LastCallerCount(node);
        Check(count >= 0 || node == 2, "LastCallerCount of an existing file");
        for (int i = 0; i <= std::min(count, 12) + 1; ++i) {
            TLastCallerRec record;
            if (home.data->ReadLastCaller(i, node, record))
                home.data->LoadFromLastCaller(record);
        }
        home.data->ListLastCallers(node);
    }
    home.data->BuildFieldTable();

    NodeSlot slot;
    slot.userId = 2;
    slot.setSpeedText("28800");
    if (home.data->AddLastCaller(1, slot)) {
        for (const int node : {1, 0}) {
            const int count = home.data->LastCallerCount(node);
            Check(count >= 1 && count <= 10, "a last-caller file holds more than ten callers");
            TLastCallerRec newest;
            Check(home.data->ReadLastCaller(1, node, newest), "the newest caller cannot be read");
            Check(newest.userId() == 2, "the newest caller is not first");
        }
    }
    home.data->RepairLastCallerFiles(2);
    return 0;
}
