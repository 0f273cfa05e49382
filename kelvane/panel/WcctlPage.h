#pragma once
// "wcctl page N "reason" [--kelvane-home DIR]": a caller on node N pages the sysop. The reason
// goes into pagemsg.N in Kelvane's data directory (Kelvane's home from the option, else
// KELVANE_HOME) and "KV_PAGE_SYSOP" goes to the running Kelvane over the instance bus.
//
// Exit codes: 0 paged; 2 a wrong command line, no Kelvane home, or no Kelvane listening (then
// no reason file is written); 1 the reason file could not be written.

#include <iosfwd>
#include <string>
#include <vector>

extern const char* const WcctlPageHelp;

// args: the words after "page".
int RunWcctlPage(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
