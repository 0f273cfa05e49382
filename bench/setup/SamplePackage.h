#pragma once
// A sample package for setup: 200 files in a 20 MB zip, install.ini, a macro database with
// an install directory and a data directory below it, and a file database listing each file.

#include <string>

// Writes the package into dir (created when missing); false on any failure.
// installDir: the package's main install directory as shipped (a Windows-style path).
bool WriteSamplePackage(const std::string& dir, const std::string& installDir = "C:\\Trundle\\");

// Only the archive (dir/sample.zip); returns its path, empty on failure.
std::string WriteSampleArchive(const std::string& dir);
