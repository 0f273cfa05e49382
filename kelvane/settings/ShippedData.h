#pragma once
// The data files that ship with Kelvane (defs.dat, usrItemList.dat, Sounds.dat, wcxrtype.dat,
// profs.dat, usrListFlds.dat, the icons …) are copied into the data directory at start when
// missing there. A file that exists, in any letter case, is never overwritten.

#include <string>
#include <vector>

// The data files Kelvane's own logic reads; each must ship.
const std::vector<std::string>& ShippedDataFiles();

// Where the shipped files lie for a program in executableDir: its data/ folder (the build
// tree and a portable install), else ../share/kelvane/data/ (an install under a prefix).
// Empty when neither holds defs.dat.
std::string FindShippedDataDir(const std::string& executableDir);

// Copies every regular file of shippedDir (top level) that dataDir lacks into dataDir.
// Returns the names copied. A copy is written to a temporary file and linked into place,
// so neither a crash nor a file that appears meanwhile is ever overwritten or left cut short.
std::vector<std::string> CopyMissingShippedData(const std::string& shippedDir, const std::string& dataDir);
