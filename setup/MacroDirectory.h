#pragma once
// The directory of a macro, worked out from its directory string: a macro reference
// "NAME\>>rest" (">>" after either separator) stands for the resolved directory of macro
// NAME followed by rest; with the relative flag the string follows the main install
// directory.

#include "setup/DebugLog.h"
#include "setup/MacroData.h"

#include <string>

struct MacroReference
{
    bool found = false;
    std::string name;
    std::string remainder;
};

// Splits a directory string at its first separator followed by ">>".
MacroReference FindMacroReference(const std::string& directoryString);

// Works out the directory of record (host path). A reference resolves against the named
// macro's resolved field and clears the record's relative flag. False when the reference
// names no macro: the macro is then passed over.
bool ResolveMacroDirectory(MacroRecord& record, const TMacroData& macros, const std::string& mainInstallDir,
                           const std::string& home, const TDebugLog& debug, std::string& directory);
