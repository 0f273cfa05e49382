#pragma once
// Paging the sysop of the running Kelvane from the command line (wcctl page): the reason file
// goes into Kelvane's data directory and "KV_PAGE_SYSOP" over the instance bus. The bus is
// reached first: when no Kelvane listens, no reason file is written.

#include <string>

// Kelvane's home: the option when given, else KELVANE_HOME; empty when neither is set.
std::string KelvaneHomeFor(const std::string& option);

enum class PageOutcome {
    Paged,
    Refused,      // no home, or a node not above 0
    NotListening, // no Kelvane listens, or its socket directory fails its checks
    NotWritten,   // the reason file could not be written
};

// Connects to the running Kelvane of this user, writes the reason file and posts the page.
// Anything but Paged comes with a one-line reason in error.
PageOutcome PageSysop(const std::string& kelvaneHome, int node, const std::string& reason,
                      std::string* error);

// PageSysop as a yes or no.
bool PageSysopOnBus(const std::string& kelvaneHome, int node, const std::string& reason, std::string* error);
