// Any bytes as the package archive: counted, named, tested and extracted without harm, and
// nothing written outside the destination.

#include "fuzz/FuzzSupport.h"
#include "setup/unzip/Dunzip.h"
#include "setup/unzip/UnzipFile.h"

#include <filesystem>

using namespace kvfuzz;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string root = FreshDir("archive");
    const std::string archive = root + "package.zip";
    WriteFile(archive, AsText(data, size));
    const std::string dest = root + "dest/";
    fs::create_directories(dest);

    TUnzipFile unzip;
    unzip.InfoBox = [](const std::string&) {};
    unzip.lpszZipFile().SetText(archive);
    // Input that cannot be counted as an archive ends the run.
    if (!unzip.Execute(UNZIP_COUNTALLZIPMEMBERS))
        return 0;
    const int count = unzip.ReturnCount;
    // At most 64 names are requested, however many members the archive claims.
    for (int i = 0; i < count && i < 64; ++i) {
        unzip.IndexofItem = i;
        // ReturnCount is reset to 260 before each name request, because it acts as the largest
        // name length to return.
        unzip.ReturnCount = 260;
        unzip.Execute(UNZIP_GETITEMNAME);
    }
    unzip.Execute(UNZIP_TESTARCHIVE);
    unzip.lpszDestination().SetText(dest);
    // NoDirectoryNamesFlag is not given, so the directory names stored in members are kept.
    unzip.Options = TUnzipFlags{TUnzipFlag::OverWriteFlag};
    unzip.Execute(UNZIP_EXTRACT);
    std::error_code ec;
    // Only root's direct entries are checked: anything but the archive and dest/ itself was
    // written beside the destination. A failed iteration sets ec and yields no entries.
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        const std::string p = entry.path().string();
        Check(p == archive || p + "/" == dest, "extraction wrote outside the destination");
    }
    return 0;
}
