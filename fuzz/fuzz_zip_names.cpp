// Zip member names: an archive whose members carry the names of the input's lines, extracted
// with and without directory names. Nothing is ever written outside the destination, and a
// name the extraction takes lies below it.

#include "fuzz/FuzzSupport.h"
#include "setup/unzip/Dunzip.h"
#include "setup/unzip/UnzipFile.h"

#include <filesystem>
#include <list>
#include <string>

#include <zip.h>

using namespace kvfuzz;
namespace fs = std::filesystem;

namespace {

bool WriteArchive(const std::string& path, const std::vector<std::string>& names)
{
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return false;
    static const char contents[] = "member";
    for (const auto& name : names) {
        zip_source_t* src = zip_source_buffer(za, contents, sizeof contents - 1, 0);
        if (!src || zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_RAW) < 0) {
            if (src)
                zip_source_free(src);
            zip_discard(za);
            return false;
        }
    }
    return zip_close(za) == 0;
}

// Every file and directory below root but the archive and the destination's contents.
void CheckNothingEscaped(const std::string& root, const std::string& archive, const std::string& dest)
{
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const std::string p = it->path().string();
        // The archive, the destination with its parents, and what lies in the destination.
        if (p == archive || dest.compare(0, p.size() + 1, p + "/") == 0 || p.compare(0, dest.size(), dest) == 0)
            continue;
        Fail("extraction wrote outside the destination: " + p);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::vector<std::string> names;
    std::string_view text = AsText(data, size);
    while (!text.empty() && names.size() < 16) {
        const auto end = text.find('\n');
        const std::string_view name = text.substr(0, end);
        if (!name.empty() && name.find('\0') == std::string_view::npos)
            names.emplace_back(name);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    if (names.empty())
        return 0;

    const std::string root = FreshDir("zip");
    const std::string archive = root + "names.zip";
    if (!WriteArchive(archive, names))
        return 0;
    const std::string dest = root + "a/b/dest/";
    fs::create_directories(dest);

    TUnzipFile unzip;
    unzip.InfoBox = [](const std::string&) {};
    unzip.lpszZipFile().SetText(archive);
    Check(unzip.Execute(UNZIP_COUNTALLZIPMEMBERS), "the members cannot be counted");
    const int count = unzip.ReturnCount;
    for (int i = 0; i < count; ++i) {
        unzip.IndexofItem = i;
        unzip.ReturnCount = 300;
        if (unzip.Execute(UNZIP_GETITEMNAME))
            Check(unzip.lpszReturnString().Text().size() <= 300, "a member name beyond the return count");
    }
    unzip.lpszDestination().SetText(dest);
    for (const bool dropNames : {false, true}) {
        unzip.Options = dropNames ? TUnzipFlags{TUnzipFlag::OverWriteFlag, TUnzipFlag::NoDirectoryNamesFlag}
                                  : TUnzipFlags{TUnzipFlag::OverWriteFlag};
        unzip.Execute(UNZIP_EXTRACT);
        CheckNothingEscaped(root, archive, dest);
    }
    return 0;
}
