/*
 * Turns a macro's stored directory string into a host path. FindMacroReference finds a "NAME\>>"
 * reference in the string. ResolveMacroDirectory then builds on the named macro's resolved field,
 * found through TMacroData::FindByName, or puts the main install directory in front when the
 * relative flag is set, or else just converts the string. Progress and failures go to the debug
 * log.
 */
#include "setup/MacroDirectory.h"

#include "setup/PackagePath.h"

MacroReference FindMacroReference(const std::string& s)
{
    MacroReference ref;
    // Three characters are needed from i on; only the first match is used: "TOOLS\>>bin\x" gives
    // name "TOOLS" and remainder "bin\x".
    for (std::size_t i = 0; i + 2 < s.size(); ++i) {
        if ((s[i] == '\\' || s[i] == '/') && s[i + 1] == '>' && s[i + 2] == '>') {
            ref.found = true;
            ref.name = s.substr(0, i);
            ref.remainder = s.substr(i + 3);
            return ref;
        }
    }
    return ref;
}

bool ResolveMacroDirectory(MacroRecord& record, const TMacroData& macros, const std::string& mainInstallDir,
                           const std::string& home, const TDebugLog& debug, std::string& directory)
{
    std::string dir = record.directory();
    const MacroReference ref = FindMacroReference(dir);
    if (ref.found) {
        debug.Add("Found Macro[" + ref.name + "] In Macro: " + ref.remainder);
        MacroRecord other;
        if (macros.FindByName(ref.name, other) < 0) {
            debug.Add("Error Getting OtherMacroName");
            return false;
        }
        std::string base = other.resolved();
        // A separator is added only to a non-empty base, so an empty resolved field leaves just
        // the converted remainder.
        if (!base.empty() && base.back() != '/')
            base += '/';
        directory = base + HostPath(ref.remainder, home);
        // The flag is cleared in the caller's record because the result already stands on the
        // other macro's directory.
        record.setRelative(false);
        debug.Add("New Macro Dir Str: " + directory);
        return true;
    }
    if (record.relative()) {
        std::string relative = HostPath(dir, home);
        // Leading separators are removed because mainInstallDir is joined as given and is taken to
        // end in one: "\bin" becomes "bin", giving mainInstallDir followed by "bin".
        while (!relative.empty() && relative.front() == '/')
            relative.erase(0, 1);
        directory = mainInstallDir + relative;
    } else
        directory = HostPath(dir, home);
    return true;
}
