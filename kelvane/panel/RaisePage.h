#pragma once
// Paging the sysop from the BBS side: the reason goes into "pagemsg." + node in Kelvane's
// data directory, then "KV_PAGE_SYSOP" with the node as word number reaches Kelvane.

#include <cstdint>
#include <functional>
#include <string>

// Sends one message over the instance bus; false when no Kelvane is listening.
using BusSender = std::function<bool(const std::string& name, int64_t word, int64_t lparam)>;

// Writes the reason file (one line, CR LF) into kelvaneHome + "data/", creating the
// directory when missing. False when it cannot be written.
bool WritePageReason(const std::string& kelvaneHome, int node, const std::string& reason);

// WritePageReason, then "KV_PAGE_SYSOP" (word = node, long = 0) through send. False when the
// node is not above 0, the file cannot be written or no Kelvane answers.
bool RaisePage(const std::string& kelvaneHome, int node, const std::string& reason, const BusSender& send);
