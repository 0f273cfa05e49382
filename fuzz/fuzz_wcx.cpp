// wcxprgs.dat as another program may have left it: every entry read, the log-off hook for each
// type, the starts of a listed program and its configuration program, and a delete.

#include "fuzz/FuzzHome.h"
#include "kelvane/events/WcxData.h"

using namespace kvfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FuzzHome home(false);
    const std::string board = FreshDir("board");
    for (const char* name : {"wcrun.exe", "kvrunwcx.wcx", "prog.wcx"})
        WriteFile(board + name, "stand-in");
    WriteFile(home.dataDir + TWCXData::FileName, AsText(data, size));
    QuietPrompter prompter;
    CountingLauncher launcher;
    TWCXData wcx(home.dataDir, prompter, launcher, [&] { return board; });

    const int count = wcx.WcxCount();
    Check(count == wcx.PeekWcxCount(), "the two counts differ");
    for (int n = 0; n <= count + 1; ++n) {
        TWcxRec record;
        if (wcx.GetWcx(n, record)) {
            TWcxRec peeked;
            Check(wcx.PeekWcx(n, peeked) && peeked.bytes == record.bytes, "GetWcx and PeekWcx differ");
            wcx.RunWcx(record);
            wcx.RunConfig(record);
        }
    }
    for (const int32_t type : {0, 1, 2, 3, 4, -1})
        for (const char* speed : {"28800", "Local", "HTTP"})
            wcx.RunLogoffWcx(7, 3, speed, type, home.programDir);
    TWCXData::LogoffParams(7, 3, 4, home.programDir, board, "a b\"c");

    if (count > 0 && wcx.DeleteWcx(1))
        Check(wcx.WcxCount() == count - 1, "a delete did not remove one entry");
    return 0;
}
