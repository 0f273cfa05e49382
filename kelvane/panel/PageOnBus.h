#pragma once
// Paging the sysop of the running Kelvane from the command line (wcctl page): the reason file
// goes into Kelvane's data directory and "KV_PAGE_SYSOP" over the instance bus.

#include <string>

// Kelvane's home: the option when given, else KELVANE_HOME; empty when neither is set.
std::string KelvaneHomeFor(const std::string& option);

// RaisePage through the instance bus of this user. False with a one-line reason in error when
// the node is not above 0, the reason file cannot be written or no Kelvane is listening.
bool PageSysopOnBus(const std::string& kelvaneHome, int node, const std::string& reason, std::string* error);
