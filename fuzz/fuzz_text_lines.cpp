// The line files Kelvane ships and reads as lists (profs.dat, Sounds.dat, wcxrtype.dat,
// usrListFlds.dat …): read with CR LF or LF line ends; lines written and read again are the
// same lines.

#include "common/TextFile.h"
#include "fuzz/FuzzSupport.h"

using namespace kvfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string dir = FreshDir("lines");
    WriteFile(dir + "list.dat", AsText(data, size));
    std::vector<std::string> lines;
    if (!ReadTextLines(dir + "list.dat", lines))
        return 0;
    for (const auto& line : lines)
        Check(line.find('\n') == std::string::npos, "a line holds a line end");
    // A line that ends in CR cannot keep it through a file with CR LF line ends.
    for (const auto& line : lines)
        if (!line.empty() && line.back() == '\r')
            return 0;
    Check(WriteTextLines(dir + "copy.dat", lines), "lines read cannot be written");
    std::vector<std::string> again;
    Check(ReadTextLines(dir + "copy.dat", again) && again == lines, "lines written read back otherwise");
    return 0;
}
