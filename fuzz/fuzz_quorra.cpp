// The files QRACFG edits: dozera.cfg, the five list files and Keywords.lst. Whatever they hold,
// a load followed by a save and another load gives the same values, lists and keywords.

#include "fuzz/FuzzSupport.h"
#include "qracfg/QuorraConfig.h"

using namespace kvfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const auto parts = SplitParts(AsText(data, size), 2 + QuorraListCount);
    const std::string dir = FreshDir("quorra");
    WriteFile(dir + QuorraConfig::ConfigName, parts[0]);
    if (!parts[1].empty())
        WriteFile(dir + QuorraConfig::KeywordsName, parts[1]);
    for (std::size_t i = 0; i < QuorraListCount; ++i)
        if (!parts[2 + i].empty())
            WriteFile(dir + QuorraConfig::ListFileName(i), parts[2 + i]);

    QuorraConfig config(dir);
    QuorraFiles files;
    if (!config.load(files))
        return 0;
    Check(files.config.size() >= QuorraConfig::ConfigLines, "a configuration of fewer than 15 lines loaded");
    const QuorraValues values = QuorraConfig::ValuesFromLines(files.config);
    QuorraConfig::SplitText(files.keywords);

    Check(config.save(files.config, values, files.lists), "a loaded configuration cannot be saved");
    Check(config.saveKeywords(files.keywords), "loaded keywords cannot be saved");
    QuorraFiles again;
    Check(config.load(again), "a saved configuration cannot be loaded");
    const QuorraValues valuesAgain = QuorraConfig::ValuesFromLines(again.config);
    Check(again.config == QuorraConfig::LinesForSave(files.config, values), "dozera.cfg reads back otherwise");
    Check(valuesAgain.title == values.title && valuesAgain.path == values.path && valuesAgain.confNum == values.confNum &&
              valuesAgain.realName == values.realName && valuesAgain.timeOn == values.timeOn &&
              valuesAgain.numDrops == values.numDrops,
          "the values read back otherwise");
    Check(again.lists == files.lists, "a list reads back otherwise");
    // The keyword box ends its text without a further empty line: empty lines at the end of
    // Keywords.lst do not come back.
    Check(again.keywords == QuorraConfig::JoinLines(QuorraConfig::SplitText(files.keywords)),
          "the keywords read back otherwise");
    return 0;
}
