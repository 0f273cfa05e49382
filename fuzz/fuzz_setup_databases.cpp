// The macro and file databases of a package, and the uninstall file: every record and field,
// each macro's directory worked out, each file name checked before it would become a path.

#include "fuzz/FuzzSupport.h"
#include "setup/DebugLog.h"
#include "setup/FileData.h"
#include "setup/MacroData.h"
#include "setup/MacroDirectory.h"
#include "setup/PackagePath.h"
#include "setup/UnFileData.h"

using namespace kvfuzz;

// Each run writes three fresh database files from the input, reads every record of each, and
// checks the counts and round-trips that the code can verify.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // SplitParts is asked for three parts, and one part goes to each of the three files written
    // below.
    const auto parts = SplitParts(AsText(data, size), 3);
    const std::string dir = FreshDir("setupdb");
    WriteFile(dir + "setupdata.mac", parts[0]);
    WriteFile(dir + "setupdata.fil", parts[1]);
    WriteFile(dir + "setupdata.uni", parts[2]);
    int warnings = 0;
    // The sink only counts warnings and the count is never checked, so warnings about damaged
    // records do not fail a run.
    const WarningSink warn = [&](const std::string&) { ++warnings; };
    const TDebugLog debug(dir + "Debug.log");

    TMacroData macros(dir + "setupdata.mac", warn);
    const int macroCount = macros.RecordCount();
    // The count must equal the whole records that fit in the file's bytes; a part 2.5 records long
    // gives 2, since integer division drops the partial record.
    Check(macroCount == static_cast<int>(parts[0].size() / MacroRecord::Size), "macro RecordCount");
    // The loop starts at 0 and runs two past the count, so GetRecord is also asked for numbers out
    // of range; failed reads are skipped.
    for (int n = 0; n <= macroCount + 1; ++n) {
        MacroRecord record;
        if (!macros.GetRecord(n, record))
            continue;
        record.name();
        record.notes();
        MacroRecord found;
        macros.FindByName(record.name(), found);
        std::string directory;
        ResolveMacroDirectory(record, macros, "/home/fuzz/App/", "/home/fuzz", debug, directory);
    }

    TFileData files(dir + "setupdata.fil", warn);
    for (int n = 0; n <= files.RecordCount() + 1; ++n) {
        FileRecord record;
        if (!files.GetRecord(n, record))
            continue;
        record.copyMode();
        HostPath(record.target1(), "/home/fuzz");
        HostPath(record.target2(), "/home/fuzz");
        const std::string name = record.fileName();
        // Whenever IsPlainFileName accepts a name, the name must hold no '/' and must not be "."
        // or "..".
        if (IsPlainFileName(name))
            Check(name.find('/') == std::string::npos && name != ".." && name != ".", "a plain name with a separator");
    }

    TUnFileData uninstall(dir + "setupdata.uni", warn);
    const int before = uninstall.RecordCount();
    for (int n = 0; n <= before + 1; ++n) {
        UnFileRecord record;
        if (uninstall.GetRecord(n, record))
            record.path();
    }
    UnFileRecord added;
    added.setPath("/home/fuzz/App/new.txt");
    // Only a successful add is checked: the new record must get number before + 1 and read back
    // under it with the same path.
    if (uninstall.AddRecord(added)) {
        Check(added.number() == before + 1, "a new uninstall record got another number");
        UnFileRecord back;
        Check(uninstall.GetRecord(before + 1, back) && back.path() == added.path(), "an added record reads back otherwise");
    }
    return 0;
}
