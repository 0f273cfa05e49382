// install.ini: every key of [Project] and the names formed from them. A name that counts as
// lying below the setup directory stays below it.

#include "fuzz/FuzzSupport.h"
#include "setup/InstallIni.h"
#include "setup/PackagePath.h"

#include <filesystem>

using namespace kvfuzz;

namespace {

// Lexical normalizing folds away "..", so ".../install/../etc" becomes ".../etc" and fails. dir
// ends with '/', so a sibling such as "install2" cannot match. The strict size test rejects dir
// itself.
bool StaysBelow(const std::string& dir, const std::string& path)
{
    const std::string normal = std::filesystem::path(path).lexically_normal().string();
    return normal.size() > dir.size() && normal.compare(0, dir.size(), dir) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // Gives each run in this process a new file name.
    static unsigned run = 0;
    const std::string dir = FreshDir("install");
    const std::string file = dir + "install" + std::to_string(++run) + ".ini";
    WriteFile(file, AsText(data, size));

    InstallIni ini;
    ini.Read(file);
    const SetupNames names = SetupNames::Form(dir, ini);
    Check(names.setupDir == dir, "the setup directory changed");
    // Pairs each ini value with the name formed from it by reference, with no copies.
    const std::pair<const std::string&, const std::string&> pairs[] = {
        {ini.MacroDB, names.macroDB}, {ini.FileDB, names.fileDB}, {ini.AppInfoFile, names.infoFile}};
    for (const auto& [value, path] : pairs)
        if (IsNameBelowDirectory(value))
            Check(StaysBelow(dir, path), "a name below the setup directory leaves it");
    // The archive and .uni names are checked only when MacroDB itself counts as below the
    // directory.
    if (IsNameBelowDirectory(ini.MacroDB)) {
        Check(StaysBelow(dir, names.archive), "the archive leaves the setup directory");
        Check(StaysBelow(dir, names.uninstallFile), "the .uni file leaves the setup directory");
    }
    // These results go unused; the calls only have to return.
    NameBase(ini.MacroDB);
    QuotedIfBlank(ini.AppToRun);
    HostPath(ini.AppToRunDIR, "/home/fuzz");
    return 0;
}
